/*
 * Reads and writes the driver settings as one JSON file. Loading starts from the defaults and
 * takes over a value only when it lies in its range. Saving writes the same three keys back.
 */
#include "devices/device_state.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace zel::devices {

DeviceState loadDeviceState(const std::string& path) {
  DeviceState state;
  std::ifstream in(path);
  // With exceptions off, a missing or malformed file parses to a discarded value, which is no
  // object, so the defaults are returned.
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return state;
  auto level = j.value("backlight", state.backlightLevel);
  if (level >= 0 && level <= 10) state.backlightLevel = level;
  if (auto p = j.find("picture"); p != j.end() && p->is_array() && p->size() == state.picture.size()) {
    // Filled aside, so one bad entry leaves the whole default picture in place; -1 marks an entry
    // that is not an integer.
    PictureValues values{};
    bool valid = true;
    for (size_t i = 0; i < values.size(); ++i) {
      int v = (*p)[i].is_number_integer() ? (*p)[i].get<int>() : -1;
      valid = valid && v >= 0 && v <= kMaxPictureValue;
      values[i] = static_cast<uint8_t>(v);
    }
    if (valid) state.picture = values;
  }
  auto version = j.value("os-image-version", std::vector<int>{});
  // Each half must fit a byte: [1, 5] becomes 0x0105, which saving splits back into 1 and 5.
  if (version.size() == 2 && version[0] >= 0 && version[0] < 256 && version[1] >= 0 && version[1] < 256)
    state.osImageVersion = static_cast<uint16_t>(version[0] << 8 | version[1]);
  return state;
}

bool saveDeviceState(const std::string& path, const DeviceState& state) {
  nlohmann::json j{{"backlight", state.backlightLevel},
                   {"picture", state.picture},
                   {"os-image-version", {state.osImageVersion >> 8, state.osImageVersion & 0xFF}}};
  // Written aside and renamed, so a crash never leaves half a file.
  std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << j.dump(2) << "\n";
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace zel::devices
