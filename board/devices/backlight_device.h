// "PWM1:", the backlight. The driver's value is 10 - level (0 is the brightest); the
// level the user leaves the backlight page with is kept as the one to boot with.
#pragma once
#include <functional>

#include "devices/board_device.h"

namespace zel::devices {

inline constexpr uint32_t kBacklightSet = 0x40000;
inline constexpr uint32_t kBacklightGet = 0x4000C;
inline constexpr uint32_t kBacklightKeep = 0x40010;
inline constexpr int kBacklightLevels = 10;

class BacklightDevice : public BoardDevice {
 public:
  // Called with the new level 0..10 whenever it changes; `kept` when the user kept it.
  using Changed = std::function<void(int level, bool kept)>;

  BacklightDevice(int level, Changed changed) : level_(level), changed_(std::move(changed)) {}
  ControlResult control(uint32_t code, const ControlBuffers& buffers) override;
  int level() const { return level_; }

 private:
  int level_;
  Changed changed_;
};

// The share of full brightness a level leaves on the screen: 10 is 100 %, 0 still shows.
int backlightPercent(int level);

}  // namespace zel::devices
