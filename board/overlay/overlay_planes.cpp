/*
 * Keeps the overlay planes in one map by id, each marked with the process that made it. A plane
 * starts hidden and filled with zeros; callers look it up through find, which checks the owner,
 * and change its placement directly. scene lends out pointers to the planes' own bytes, so its
 * result must not outlive a setPixels, destroy or releaseOwner on them.
 */
#include "overlay/overlay_planes.h"

#include <algorithm>

namespace zel::overlay {

bool ControllerSettings::offers(wm::PixelFormat f) const {
  return std::find(formats.begin(), formats.end(), f) != formats.end();
}

std::optional<uint32_t> OverlayPlanes::create(uint32_t owner, wm::PixelFormat format, int width, int height) {
  if (!settings_.offers(format) || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return std::nullopt;
  // Ids only count up, so the map's order is also the order of creation.
  const uint32_t id = nextId_++;
  Plane& p = planes_[id];
  p.owner = owner;
  p.format = format;
  p.width = width;
  p.height = height;
  p.pitch = width * wm::bytesPerPixel(format);
  p.bytes.assign(static_cast<size_t>(p.pitch) * height, 0);
  return id;
}

Plane* OverlayPlanes::find(uint32_t owner, uint32_t id) {
  auto it = planes_.find(id);
  return it == planes_.end() || it->second.owner != owner ? nullptr : &it->second;
}

bool OverlayPlanes::setPixels(Plane& plane, int pitch, std::vector<uint8_t> bytes) {
  // Rows may be padded but not short. A negative pitch fails the first test and so never reaches
  // the cast to size_t.
  if (pitch < plane.width * wm::bytesPerPixel(plane.format) ||
      bytes.size() != static_cast<size_t>(pitch) * plane.height)
    return false;
  plane.pitch = pitch;
  plane.bytes = std::move(bytes);
  return true;
}

void OverlayPlanes::destroy(uint32_t owner, uint32_t id) {
  if (find(owner, id)) planes_.erase(id);
}

bool OverlayPlanes::releaseOwner(uint32_t owner) {
  return std::erase_if(planes_, [owner](const auto& entry) { return entry.second.owner == owner; }) > 0;
}

std::vector<wm::OverlayPlane> OverlayPlanes::scene() const {
  std::vector<wm::OverlayPlane> out;
  for (const auto& [id, p] : planes_) {
    if (!p.shown) continue;
    out.push_back({p.format, p.bytes.data(), p.width, p.height, p.pitch, p.source, p.dest, p.colourKey, p.keyColour});
  }
  return out;
}

size_t OverlayPlanes::shownCount() const {
  return std::count_if(planes_.begin(), planes_.end(), [](const auto& e) { return e.second.shown; });
}

}  // namespace zel::overlay
