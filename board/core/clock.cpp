/*
 * Keeps the device's time as a millisecond offset added to the host's clock, and stores that
 * offset as one line of text. load has to run before setOffsetMs, because it supplies the path
 * setOffsetMs writes to.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "proto/civil_time.h"

namespace zel::board {

int64_t hostNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool validClockOffset(int64_t offsetMs) {
  static const int64_t earliest = proto::toEpochMs({1601, 1, 1, 0, 0, 0, 0});
  static const int64_t latest = proto::toEpochMs({30827, 12, 31, 23, 59, 59, 999});
  int64_t device;
  // An extreme offset is refused here, since a sum that wrapped round could land inside the range.
  if (__builtin_add_overflow(hostNowMs(), offsetMs, &device)) return false;
  return device >= earliest && device <= latest;
}

void Clock::load(const std::string& statePath) {
  statePath_ = statePath;
  std::ifstream in(statePath_);
  int64_t kept;
  if (in >> kept && validClockOffset(kept)) {
    offsetMs_ = kept;
    return;
  }
  time_t now = ::time(nullptr);
  tm local;
  ::localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC: two hours east is 7200, kept as 7200000 ms.
  setOffsetMs(static_cast<int64_t>(local.tm_gmtoff) * 1000);
}

bool Clock::setOffsetMs(int64_t offset) {
  if (!validClockOffset(offset)) return false;
  offsetMs_ = offset;
  std::string temp = statePath_ + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << offset << "\n";
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), statePath_.c_str()) == 0;
}

int64_t Clock::nowMs() const { return hostNowMs() + offsetMs_; }

}  // namespace zel::board
