// A file of the device's stores opened for reading by its CE path, found as the
// programs find it: nothing outside the stores, no link followed, regular files only.
// Any thread: it reads only the device root.
#pragma once
#include <cstdint>
#include <string>

#include "cepath/unique_fd.h"

namespace zel::board {

struct DeviceFile {
  ce::UniqueFd fd;  // not open, with the reason in `error`, when the file cannot be read
  uint64_t size = 0;
  std::string name;  // the last component, as stored
  std::string error;
};

DeviceFile openDeviceFile(const std::string& root, const std::string& cePath);

}  // namespace zel::board
