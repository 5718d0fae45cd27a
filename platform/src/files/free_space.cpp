// GetDiskFreeSpaceEx and GetStoreInformation: the flash store against its
// configured size; a card against the host file system that holds its folder.
#include <sys/statvfs.h>

#include "ce/errors.h"
#include "ce/file.h"
#include "cepath/flash_space.h"
#include "files/device_path.h"
#include "files/host_error.h"

namespace {

using namespace ce;

struct Space {
  uint64_t total = 0;
  uint64_t free = 0;
};

// Both counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. f_bavail leaves
// out the blocks the host reserves for privileged users.
bool hostSpace(const std::string& folder, Space& space) {
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return failFromErrno(false);
  space.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  space.free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

// The flash store is measured against its configured capacity; when none is configured it falls
// back to the host figures, as a card does.
bool storeSpace(const ResolvedPath& path, Space& space) {
  if (path.store == CeStore::Card) return hostSpace(path.storeRoot, space);
  auto capacity = flashCapacity();
  if (!capacity) return hostSpace(path.storeRoot, space);
  uint64_t used = flashUsed(path.storeRoot);
  space.total = *capacity;
  // With 70 bytes used of 64 the free space is 0; a plain unsigned subtraction would wrap to a
  // huge number.
  space.free = used < *capacity ? *capacity - used : 0;
  return true;
}

// Saturates, because a plain cast would turn 5 GiB into 1 GiB.
DWORD clampToDword(uint64_t value) { return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

}  // namespace

// A null directory means the device root. Each output pointer may be null, and both free figures
// carry the same value.
BOOL GetDiskFreeSpaceEx(LPCTSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                        PULARGE_INTEGER totalFree) {
  ResolvedPath path;
  if (!resolveDevicePath(directory ? directory : "\\", path)) return FALSE;
  if (!path.exists) return failWith(ERROR_PATH_NOT_FOUND);
  Space space;
  if (!storeSpace(path, space)) return FALSE;
  if (freeToCaller) freeToCaller->QuadPart = space.free;
  if (total) total->QuadPart = space.total;
  if (totalFree) totalFree->QuadPart = space.free;
  return TRUE;
}

BOOL GetStoreInformation(LPSTORE_INFORMATION info) {
  if (!info) return failWith(ERROR_INVALID_PARAMETER);
  ResolvedPath path;
  if (!resolveDevicePath("\\", path)) return FALSE;
  Space space;
  if (!storeSpace(path, space)) return FALSE;
  info->dwStoreSize = clampToDword(space.total);
  info->dwFreeSize = clampToDword(space.free);
  return TRUE;
}
