// Process-local kernel-style objects (files, devices opened through CreateFile, find
// searches, snapshots). Their handles carry a tag bit so CloseHandle and friends can
// tell them from the board's handles, which are plain small numbers.
#pragma once
#include <memory>

#include "ce/types.h"

namespace ce {

struct LocalObject {
  virtual ~LocalObject() = default;
  // The stream operations of ReadFile, WriteFile, DeviceIoControl and so on. The
  // defaults refuse with ERROR_INVALID_HANDLE, so an object implements only its own.
  virtual BOOL read(void* buffer, DWORD size, DWORD* done);
  virtual BOOL write(const void* buffer, DWORD size, DWORD* done);
  virtual BOOL control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
  // Called once, when the last handle goes; false keeps the failure for CloseHandle.
  virtual BOOL close() { return TRUE; }
};

constexpr uintptr_t kLocalHandleTag = uintptr_t{1} << 30;

bool isLocalHandle(HANDLE h);
HANDLE addLocal(std::shared_ptr<LocalObject> object);
std::shared_ptr<LocalObject> findLocal(HANDLE h);
// Removes the handle and closes the object; false (and ERROR_INVALID_HANDLE) when unknown.
BOOL closeLocal(HANDLE h);

template <class T>
std::shared_ptr<T> localAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(findLocal(h));
}

}  // namespace ce
