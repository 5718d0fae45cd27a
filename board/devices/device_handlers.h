// Registers the device ops (proto/device_ops.h) with the board.
#pragma once
#include "devices/device_hub.h"

namespace zel::devices {

void installDeviceHandlers(DeviceHub& hub);
void installLinkVerbs(DeviceHub& hub);

}  // namespace zel::devices
