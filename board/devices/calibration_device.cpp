/*
 * Counts completed calibrations and hands each new total to recorded_, if set; other codes or any
 * buffer are refused.
 */
#include "devices/calibration_device.h"

namespace zel::devices {

ControlResult CalibrationDevice::control(uint32_t code, const ControlBuffers& buffers) {
  if (code != kCalibrationDone || !buffers.none()) return ControlResult::invalid();
  ++count_;
  if (recorded_) recorded_(count_);
  return ControlResult::ok();
}

}  // namespace zel::devices
