// An open file: the object behind a CreateFile handle.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "base/local_handle.h"
#include "files/unique_fd.h"

namespace ce {

class FileObject : public LocalObject {
 public:
  // `flashRoot` is the device root when the file lives in the flash store (its
  // growth is accounted there), empty for a card.
  FileObject(UniqueFd fd, UniqueFd shareFd, DWORD access, std::string flashRoot);

  BOOL read(void* buffer, DWORD size, DWORD* done) override;
  BOOL write(const void* buffer, DWORD size, DWORD* done) override;
  BOOL close() override;

  DWORD seek(LONG distance, PLONG distanceHigh, DWORD method);
  BOOL size(uint64_t& bytes);
  BOOL setEnd();
  BOOL flush();
  BOOL times(LPFILETIME creation, LPFILETIME access, LPFILETIME write);

 private:
  std::mutex lock_;  // one position per handle, as the threads sharing it expect
  UniqueFd fd_;
  UniqueFd shareFd_;  // carries the share-mode marks when fd_ cannot (write-only)
  DWORD access_;
  std::string flashRoot_;
};

}  // namespace ce
