// What part of the map the navigation screen shows: a centre in map units and a
// zoom step. The unit's keys move and zoom it.
#pragma once

namespace navigation {

// Key codes the home shell passes on (arrows, then zoom in and zoom out).
constexpr unsigned KEY_LEFT = 37;
constexpr unsigned KEY_UP = 38;
constexpr unsigned KEY_RIGHT = 39;
constexpr unsigned KEY_DOWN = 40;
constexpr unsigned KEY_ZOOM_IN = 211;
constexpr unsigned KEY_ZOOM_OUT = 212;

constexpr int MIN_ZOOM = 1;
constexpr int MAX_ZOOM = 8;
// Map units between two streets of the grid.
constexpr int BLOCK_UNITS = 100;

class MapView {
 public:
  // True when the key changed the view (the screen needs repainting).
  bool onKey(unsigned code);

  int centreX() const { return m_centreX; }
  int centreY() const { return m_centreY; }
  int zoom() const { return m_zoom; }
  // Screen pixels between two streets at the current zoom.
  int blockPixels() const;
  // Screen offset (0 .. blockPixels()-1) of the first street left of / above the
  // screen origin, for a screen whose centre shows the map centre.
  int firstStreetOffset(int centreUnits, int screenHalf) const;
  // The screen coordinate of a map coordinate, the centre at screenHalf; streets land
  // where firstStreetOffset puts them.
  int toScreen(int units, int centreUnits, int screenHalf) const;
  // A pan step is a quarter of a block, whatever the zoom.
  static constexpr int PAN_UNITS = BLOCK_UNITS / 4;

 private:
  int m_centreX = 0;
  int m_centreY = 0;
  int m_zoom = 4;
};

}  // namespace navigation
