// The Win32 error codes the board answers with (the runtime sets them as the last error).
#pragma once
#include <cstdint>

namespace zel::board {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotSupported = 50;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorBadExeFormat = 193;
constexpr uint32_t kErrorPipeNotConnected = 233;
constexpr uint32_t kErrorNotOwner = 288;
constexpr uint32_t kErrorInvalidWindowHandle = 1400;
constexpr uint32_t kErrorTimeout = 1460;

}  // namespace zel::board
