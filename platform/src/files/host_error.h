// Host errno values as the CE error codes callers test.
#pragma once
#include "ce/types.h"

namespace ce {

// `missingIsFile`: ENOENT means the leaf is missing (ERROR_FILE_NOT_FOUND) rather
// than a folder on the way (ERROR_PATH_NOT_FOUND).
DWORD ceErrorFromErrno(int error, bool missingIsFile = true);
// Sets the last error from errno and returns FALSE, for `return failFromErrno();`.
BOOL failFromErrno(bool missingIsFile = true);
BOOL failWith(DWORD error);

}  // namespace ce
