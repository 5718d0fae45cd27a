#include "core/clock.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace zel::board {

int64_t hostNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::load(const std::string& statePath) {
  statePath_ = statePath;
  std::ifstream in(statePath_);
  if (in >> offsetMs_) return;
  time_t now = ::time(nullptr);
  tm local;
  ::localtime_r(&now, &local);
  setOffsetMs(static_cast<int64_t>(local.tm_gmtoff) * 1000);
}

bool Clock::setOffsetMs(int64_t offset) {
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
