// CopyFile on top of CreateFile, so the copy honours share modes and the flash
// store's size like any other writer. A copy that fails part-way leaves no
// truncated target behind.
#include <memory>

#include "base/local_handle.h"
#include "ce/errors.h"
#include "ce/file.h"

namespace {

constexpr DWORD kChunkBytes = 1u << 20;

// Closes a CreateFile handle of this process when it goes out of scope.
struct LocalHandle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~LocalHandle() { reset(); }
  void reset() {
    if (h != INVALID_HANDLE_VALUE) ce::closeLocal(h);
    h = INVALID_HANDLE_VALUE;
  }
};

bool copyContents(HANDLE from, HANDLE to) {
  auto buffer = std::make_unique<char[]>(kChunkBytes);
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(from, buffer.get(), kChunkBytes, &read, nullptr)) return false;
    if (read == 0) return true;
    if (!WriteFile(to, buffer.get(), read, &written, nullptr)) return false;
  }
}

}  // namespace

BOOL CopyFile(LPCTSTR existing, LPCTSTR target, BOOL failIfExists) {
  if (!existing || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD attributes = GetFileAttributes(existing);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  LocalHandle from, to;
  from.h = CreateFile(existing, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (from.h == INVALID_HANDLE_VALUE) return FALSE;
  // The source is held with read sharing only, so a target that is the source
  // itself fails here with a sharing violation instead of being truncated.
  to.h = CreateFile(target, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (to.h == INVALID_HANDLE_VALUE) return FALSE;

  if (!copyContents(from.h, to.h)) {
    DWORD error = GetLastError();
    to.reset();
    DeleteFile(target);
    SetLastError(error);
    return FALSE;
  }
  to.reset();
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributes(target, FILE_ATTRIBUTE_READONLY)) return FALSE;
  SetLastError(NO_ERROR);
  return TRUE;
}
