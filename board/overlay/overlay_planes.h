// The overlay planes of the display controller: what each process made, in which
// format, and where it is shown. The settings say which formats the controller
// offers and what alignment it needs.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "wm/compositor.h"

namespace zel::overlay {

struct ControllerSettings {
  std::vector<wm::PixelFormat> formats{wm::PixelFormat::Rgb555, wm::PixelFormat::Rgb565, wm::PixelFormat::Uyvy,
                                       wm::PixelFormat::Yuy2};
  uint32_t alignSizeSrc = 0;
  uint32_t alignSizeDest = 0;
  bool sourceColourKey = true;
  bool offers(wm::PixelFormat f) const;
};

struct Plane {
  uint32_t owner = 0;
  wm::PixelFormat format = wm::PixelFormat::Rgb565;
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::vector<uint8_t> bytes;
  bool shown = false;
  wm::Rect source;
  wm::Rect dest;
  bool colourKey = false;
  uint32_t keyColour = 0;
};

class OverlayPlanes {
 public:
  static constexpr int kMaxSide = 4096;

  ControllerSettings& settings() { return settings_; }
  // None when the format is not offered or the size is out of range.
  std::optional<uint32_t> create(uint32_t owner, wm::PixelFormat format, int width, int height);
  // The plane when `owner` made it.
  Plane* find(uint32_t owner, uint32_t id);
  // False for a pitch or a size that does not fit the plane.
  bool setPixels(Plane& plane, int pitch, std::vector<uint8_t> bytes);
  void destroy(uint32_t owner, uint32_t id);
  // Every plane of a process that went.
  bool releaseOwner(uint32_t owner);
  // The shown planes, oldest first, as the compositor takes them.
  std::vector<wm::OverlayPlane> scene() const;
  size_t shownCount() const;

 private:
  ControllerSettings settings_;
  std::map<uint32_t, Plane> planes_;
  uint32_t nextId_ = 1;
};

}  // namespace zel::overlay
