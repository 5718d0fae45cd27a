// The CE error codes of the protocol: what a reply's error field holds and the
// runtime sets as the thread's last error, numbered as the API's ERROR_* (the runtime
// checks at build time that the two agree).
#pragma once
#include <cstdint>

// Inline, so that code using many of them can take the codes alone:
// `using namespace proto::errors;`.
namespace zel::proto {
inline namespace errors {

inline constexpr uint32_t kErrorInvalidFunction = 1;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotReady = 21;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorInvalidName = 123;
inline constexpr uint32_t kErrorBadExeFormat = 193;
inline constexpr uint32_t kErrorFilenameExcedRange = 206;
inline constexpr uint32_t kErrorPipeNotConnected = 233;
inline constexpr uint32_t kErrorNotOwner = 288;
inline constexpr uint32_t kErrorInvalidWindowHandle = 1400;
inline constexpr uint32_t kErrorTimeout = 1460;

}  // namespace errors
}  // namespace zel::proto
