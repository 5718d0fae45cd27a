// The device clock: an offset over the host clock, kept in the state folder so it
// survives reboots of the board.
#pragma once
#include <cstdint>
#include <string>

namespace zel::board {

class Clock {
 public:
  // Reads the kept offset; a first start (or a kept offset out of range) takes the
  // host's local time as the device's.
  void load(const std::string& statePath);
  int64_t offsetMs() const { return offsetMs_; }
  // False, and nothing changed, when the device's date would leave the years the
  // runtime's clock holds (1601 to 30827) or the offset cannot be stored.
  bool setOffsetMs(int64_t offset);
  // Device local time, milliseconds since 1970.
  int64_t nowMs() const;

 private:
  std::string statePath_;
  int64_t offsetMs_ = 0;
};

int64_t hostNowMs();
// Whether the host's time now plus the offset is a date the runtime's clock holds.
bool validClockOffset(int64_t offsetMs);

}  // namespace zel::board
