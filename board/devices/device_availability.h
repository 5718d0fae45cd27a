// Devices the user has taken off the board (`zel device NAME off`): opening one fails
// as if the driver were missing, as on a unit whose driver did not load. Handles
// already open keep working. Kept for the board's run only.
#pragma once
#include <strings.h>

#include <mutex>
#include <set>
#include <string>

namespace zel::devices {

class DeviceHub;

class DeviceAvailability {
 public:
  // Names are compared without regard to case ("spi0:" is "SPI0:").
  bool available(const std::string& name) const;
  void set(const std::string& name, bool available);

 private:
  struct IgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
  };
  mutable std::mutex mutex_;
  std::set<std::string, IgnoringCase> unavailable_;
};

// The control verb "device": {name[, available]} -> {name, available}.
void installDeviceAvailabilityVerb(DeviceHub& hub);

}  // namespace zel::devices
