/*
 * Serves the backlight's control codes, turning the driver's value, where 0 is brightest, into the
 * stored level and back, and passes accepted changes to changed_.
 */
#include "devices/backlight_device.h"

namespace zel::devices {

// Level 0 gives 20, level 5 gives 60 and level 10 gives 100.
int backlightPercent(int level) { return 20 + 8 * level; }

ControlResult BacklightDevice::control(uint32_t code, const ControlBuffers& buffers) {
  switch (code) {
    case kBacklightSet: {
      // The size check comes first, so in[0] exists when it is read.
      if (!buffers.sizes(1, 0) || buffers.in[0] > kBacklightLevels) return ControlResult::invalid();
      level_ = kBacklightLevels - buffers.in[0];
      if (changed_) changed_(level_, false);
      return ControlResult::ok();
    }
    case kBacklightGet:
      if (!buffers.sizes(0, 1)) return ControlResult::invalid();
      return ControlResult::ok({static_cast<uint8_t>(kBacklightLevels - level_)});
    case kBacklightKeep: {
      if (!buffers.sizes(1, 0) || buffers.in[0] > kBacklightLevels) return ControlResult::invalid();
      level_ = buffers.in[0];
      if (changed_) changed_(level_, true);
      return ControlResult::ok();
    }
    default:
      return ControlResult::invalid();
  }
}

}  // namespace zel::devices
