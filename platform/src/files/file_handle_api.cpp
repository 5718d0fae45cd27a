// Calls on an open file handle beyond reading and writing.
#include "ce/errors.h"
#include "ce/file.h"
#include "files/file_object.h"
#include "files/host_error.h"

using ce::failWith;
using ce::FileObject;

DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method) {
  auto file = ce::localAs<FileObject>(h);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // A real position can have the same low half as INVALID_SET_FILE_POINTER; seek clears the last
  // error on success so callers can tell.
  return file->seek(distance, distanceHigh, method);
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
  auto file = ce::localAs<FileObject>(h);
  uint64_t bytes = 0;
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (!file->size(bytes)) return INVALID_FILE_SIZE;
  // A size of 0x180000000 is split into high 1 and low 0x80000000. Without sizeHigh the caller
  // sees only the low half.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(bytes >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(bytes & 0xFFFFFFFF);
}

// The new end is the current file pointer, so callers position it first with SetFilePointer.
BOOL SetEndOfFile(HANDLE h) {
  auto file = ce::localAs<FileObject>(h);
  return file ? file->setEnd() : failWith(ERROR_INVALID_HANDLE);
}

BOOL FlushFileBuffers(HANDLE h) {
  auto file = ce::localAs<FileObject>(h);
  return file ? file->flush() : failWith(ERROR_INVALID_HANDLE);
}

// Each of the three outputs may be null and is then skipped.
BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  auto file = ce::localAs<FileObject>(h);
  return file ? file->times(creation, access, write) : failWith(ERROR_INVALID_HANDLE);
}
