/*
 * Keeps the names of switched-off devices in one mutex-guarded set and offers it through the
 * "device" control verb. The verb checks its arguments before it changes the set, then answers
 * with what the set holds, so a request without "available" is a plain query.
 */
#include "devices/device_availability.h"

#include "core/control.h"
#include "devices/device_hub.h"

namespace zel::devices {

bool DeviceAvailability::available(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return !unavailable_.count(name);
}

void DeviceAvailability::set(const std::string& name, bool available) {
  std::lock_guard lock(mutex_);
  if (available)
    unavailable_.erase(name);
  else
    unavailable_.insert(name);
}

void installDeviceAvailabilityVerb(DeviceHub& hub) {
  hub.board().registerControl("device", [&hub](std::shared_ptr<board::ControlRequest> r) {
    auto name = r->args.find("name");
    if (name == r->args.end() || !name->is_string()) return r->fail("'name' must be a device name");
    const std::string device = name->get<std::string>();
    // Without this check a mistyped name would be stored and answered as if it were a device.
    if (!hub.device(device)) return r->fail("no device " + device);
    DeviceAvailability& availability = hub.availability();
    if (auto value = r->args.find("available"); value != r->args.end()) {
      if (!value->is_boolean()) return r->fail("'available' must be true or false");
      availability.set(device, value->get<bool>());
      hub.board().log().write("board", device + (value->get<bool>() ? " available" : " unavailable"));
    }
    r->reply({{"name", device}, {"available", availability.available(device)}});
  });
}

}  // namespace zel::devices
