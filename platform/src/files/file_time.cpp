/*
 * Converts a host timestamp to 100 ns ticks: Unix second 0 becomes 116444736000000000, and a time
 * before 1601 becomes zero.
 */
#include "files/file_time.h"

#include <cstdint>

namespace ce {

FILETIME fileTimeFromTimespec(const timespec& t) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
  int64_t ticks = (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10'000'000 + t.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

}  // namespace ce
