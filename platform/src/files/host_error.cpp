/*
 * Translates errno values into CE error codes and gives the file functions one-line failure
 * returns that set the last error.
 */
#include "files/host_error.h"

#include <cerrno>

#include "ce/errors.h"

namespace ce {

DWORD ceErrorFromErrno(int error, bool missingIsFile) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return missingIsFile ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    // An exhausted quota or a file over the host's size limit also reads as a full disk.
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EBUSY:
      return ERROR_BUSY;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    // Non-blocking lock calls report a lock held by someone else this way.
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    default:
      return ERROR_ACCESS_DENIED;  // EACCES, EPERM, ELOOP, EISDIR, EXDEV and the rest
  }
}

// Reads errno at once, so no call that may change it can come between the failure and this one.
BOOL failFromErrno(bool missingIsFile) { return failWith(ceErrorFromErrno(errno, missingIsFile)); }

BOOL failWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace ce
