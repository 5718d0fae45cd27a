// The device clock: an offset over the host clock, kept in the state folder so it
// survives reboots of the board.
#pragma once
#include <cstdint>
#include <string>

namespace zel::board {

class Clock {
 public:
  // Reads the kept offset; a first start takes the host's local time as the device's.
  void load(const std::string& statePath);
  int64_t offsetMs() const { return offsetMs_; }
  bool setOffsetMs(int64_t offset);
  // Device local time, milliseconds since 1970.
  int64_t nowMs() const;

 private:
  std::string statePath_;
  int64_t offsetMs_ = 0;
};

int64_t hostNowMs();

}  // namespace zel::board
