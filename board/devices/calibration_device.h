// "PIC0:": told once after every touch-screen calibration; the board records it.
#pragma once
#include <functional>

#include "devices/board_device.h"

namespace zel::devices {

inline constexpr uint32_t kCalibrationDone = 0x208;

class CalibrationDevice : public BoardDevice {
 public:
  explicit CalibrationDevice(std::function<void(int count)> recorded) : recorded_(std::move(recorded)) {}
  ControlResult control(uint32_t code, const ControlBuffers& buffers) override;
  int count() const { return count_; }

 private:
  std::function<void(int)> recorded_;
  int count_ = 0;
};

}  // namespace zel::devices
