#include "ce/errors.h"
#include "proto/errors.h"

// A reply's error code becomes the last error as it stands.
static_assert(ERROR_INVALID_FUNCTION == zel::proto::kErrorInvalidFunction);
static_assert(ERROR_FILE_NOT_FOUND == zel::proto::kErrorFileNotFound);
static_assert(ERROR_PATH_NOT_FOUND == zel::proto::kErrorPathNotFound);
static_assert(ERROR_ACCESS_DENIED == zel::proto::kErrorAccessDenied);
static_assert(ERROR_INVALID_HANDLE == zel::proto::kErrorInvalidHandle);
static_assert(ERROR_NOT_READY == zel::proto::kErrorNotReady);
static_assert(ERROR_NOT_SUPPORTED == zel::proto::kErrorNotSupported);
static_assert(ERROR_INVALID_PARAMETER == zel::proto::kErrorInvalidParameter);
static_assert(ERROR_INSUFFICIENT_BUFFER == zel::proto::kErrorInsufficientBuffer);
static_assert(ERROR_INVALID_NAME == zel::proto::kErrorInvalidName);
static_assert(ERROR_BAD_EXE_FORMAT == zel::proto::kErrorBadExeFormat);
static_assert(ERROR_FILENAME_EXCED_RANGE == zel::proto::kErrorFilenameExcedRange);
static_assert(ERROR_PIPE_NOT_CONNECTED == zel::proto::kErrorPipeNotConnected);
static_assert(ERROR_NOT_OWNER == zel::proto::kErrorNotOwner);
static_assert(ERROR_INVALID_WINDOW_HANDLE == zel::proto::kErrorInvalidWindowHandle);
static_assert(ERROR_TIMEOUT == zel::proto::kErrorTimeout);

namespace {
thread_local DWORD g_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD error) { g_lastError = error; }
