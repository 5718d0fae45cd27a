// A file of the device's stores opened for the page's download, found as the programs
// find it: nothing outside the stores, no link followed, regular files only.
// Any thread: it reads only the device root.
#pragma once
#include <cstdint>
#include <string>

namespace zel::web {

struct DeviceFile {
  int fd = -1;  // the caller's to close; -1 with the reason in `error`
  uint64_t size = 0;
  std::string name;  // the last component, as stored
  std::string error;
};

DeviceFile openDeviceFile(const std::string& root, const std::string& cePath);

}  // namespace zel::web
