/*
 * Maps tagged handles to shared objects in one process-wide table behind a mutex. findLocal
 * returns a shared reference, so an object in use outlives a closeLocal on another thread.
 */
#include "base/local_handle.h"

#include <mutex>
#include <unordered_map>

#include "ce/errors.h"

namespace ce {

namespace {
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<LocalObject>> objects;
  uintptr_t next = 1;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

BOOL LocalObject::read(void*, DWORD, DWORD*) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
BOOL LocalObject::write(const void*, DWORD, DWORD*) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
BOOL LocalObject::control(DWORD, void*, DWORD, void*, DWORD, DWORD*) {
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

bool isLocalHandle(HANDLE h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  // Negative pseudo-handles have the tag bit set as well; the shift rules them out.
  return h != INVALID_HANDLE_VALUE && (v & kLocalHandleTag) != 0 && (v >> 31) == 0;
}

HANDLE addLocal(std::shared_ptr<LocalObject> object) {
  auto& t = table();
  std::lock_guard g(t.lock);
  // Steps of 4 under the tag: 0x40000004, then 0x40000008. Closed ids are not handed out again.
  uintptr_t id = kLocalHandleTag | (t.next++ << 2);
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<LocalObject> findLocal(HANDLE h) {
  if (!isLocalHandle(h)) return nullptr;
  auto& t = table();
  std::lock_guard g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

BOOL closeLocal(HANDLE h) {
  std::shared_ptr<LocalObject> object;
  {
    auto& t = table();
    std::lock_guard g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Taken out under the lock but closed after it, so close() may use the table itself and a
    // second closeLocal finds nothing.
    object = std::move(it->second);
    t.objects.erase(it);
  }
  return object->close();
}

}  // namespace ce
