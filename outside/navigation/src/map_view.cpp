#include "map_view.h"

namespace navigation {

namespace {
// Pixels per block at zoom 1; each step adds as much again.
constexpr int BASE_BLOCK_PIXELS = 12;

int floorMod(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}
}  // namespace

bool MapView::onKey(unsigned code) {
  switch (code) {
    case KEY_LEFT:
      m_centreX -= PAN_UNITS;
      return true;
    case KEY_RIGHT:
      m_centreX += PAN_UNITS;
      return true;
    case KEY_UP:
      m_centreY -= PAN_UNITS;
      return true;
    case KEY_DOWN:
      m_centreY += PAN_UNITS;
      return true;
    case KEY_ZOOM_IN:
      if (m_zoom == MAX_ZOOM) return false;
      ++m_zoom;
      return true;
    case KEY_ZOOM_OUT:
      if (m_zoom == MIN_ZOOM) return false;
      --m_zoom;
      return true;
    default:
      return false;
  }
}

int MapView::blockPixels() const { return BASE_BLOCK_PIXELS * m_zoom; }

int MapView::toScreen(int units, int centreUnits, int screenHalf) const {
  return screenHalf + units * blockPixels() / BLOCK_UNITS - centreUnits * blockPixels() / BLOCK_UNITS;
}

int MapView::firstStreetOffset(int centreUnits, int screenHalf) const {
  // Map position (in pixels) of the screen's origin, then the distance to the next
  // street at or after it.
  const int originPixels = centreUnits * blockPixels() / BLOCK_UNITS - screenHalf;
  return floorMod(-originPixels, blockPixels());
}

}  // namespace navigation
