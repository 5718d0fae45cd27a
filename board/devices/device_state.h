// What the board's drivers keep across restarts of the unit and of the board:
// ROOT/.zel/devices.json. The OS image version is the board setting an OS update changes.
#pragma once
#include <cstdint>
#include <string>

#include "devices/video_input_device.h"

namespace zel::devices {

struct DeviceState {
  int backlightLevel = 10;
  PictureValues picture{kNeutralPictureValue, kNeutralPictureValue, kNeutralPictureValue, kNeutralPictureValue,
                        kNeutralPictureValue};
  uint16_t osImageVersion = 0x0105;  // "01.05"
};

// The defaults for a missing or unreadable file, field by field.
DeviceState loadDeviceState(const std::string& path);
bool saveDeviceState(const std::string& path, const DeviceState& state);

}  // namespace zel::devices
