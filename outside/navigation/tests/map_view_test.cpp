/*
 * Checks what each key does to a view, that the zoom keeps to its limits, and that the street grid
 * moves with the pan. Every key case starts from a fresh view, so no case depends on another.
 */
#include "map_view.h"

#include <gtest/gtest.h>

namespace navigation {
namespace {

struct KeyCase {
  unsigned code;
  int dx, dy, dzoom;
};

TEST(MapView, KeysPanAndZoom) {
  const KeyCase cases[] = {
      {KEY_LEFT, -MapView::PAN_UNITS, 0, 0},
      {KEY_RIGHT, MapView::PAN_UNITS, 0, 0},
      {KEY_UP, 0, -MapView::PAN_UNITS, 0},
      {KEY_DOWN, 0, MapView::PAN_UNITS, 0},
      {KEY_ZOOM_IN, 0, 0, 1},
      {KEY_ZOOM_OUT, 0, 0, -1},
  };
  for (const KeyCase& c : cases) {
    MapView view;
    const int x = view.centreX(), y = view.centreY(), zoom = view.zoom();
    EXPECT_TRUE(view.onKey(c.code)) << c.code;
    EXPECT_EQ(view.centreX() - x, c.dx) << c.code;
    EXPECT_EQ(view.centreY() - y, c.dy) << c.code;
    EXPECT_EQ(view.zoom() - zoom, c.dzoom) << c.code;
  }
}

TEST(MapView, OtherKeysChangeNothing) {
  // 36, 41, 210 and 213 lie right beside the two ranges of handled codes, 37 to 40 and 211 to 212.
  for (unsigned code : {0u, 13u, 36u, 41u, 199u, 210u, 213u}) {
    MapView view;
    EXPECT_FALSE(view.onKey(code)) << code;
    EXPECT_EQ(view.centreX(), 0);
    EXPECT_EQ(view.centreY(), 0);
  }
}

TEST(MapView, ZoomStopsAtItsLimits) {
  MapView view;
  // More steps than the range holds, so the limit is reached from any starting zoom and then
  // pushed against.
  for (int i = 0; i < 2 * MAX_ZOOM; ++i) view.onKey(KEY_ZOOM_IN);
  EXPECT_EQ(view.zoom(), MAX_ZOOM);
  EXPECT_FALSE(view.onKey(KEY_ZOOM_IN));
  for (int i = 0; i < 2 * MAX_ZOOM; ++i) view.onKey(KEY_ZOOM_OUT);
  EXPECT_EQ(view.zoom(), MIN_ZOOM);
  EXPECT_FALSE(view.onKey(KEY_ZOOM_OUT));
}

// The grid must move with the view, also left of and above the map origin, and the
// first street must always lie on the screen.
TEST(MapView, StreetsFollowThePan) {
  MapView view;
  const int half = 240;
  const int block = view.blockPixels();
  const int start = view.firstStreetOffset(view.centreX(), half);
  // At the starting zoom of 4 a block is 48 pixels and a pan step 25 * 48 / 100 = 12, with no
  // remainder to build up over the steps.
  const int stepPixels = MapView::PAN_UNITS * block / BLOCK_UNITS;
  for (int steps = 1; steps <= 12; ++steps) {
    view.onKey(KEY_LEFT);
    const int offset = view.firstStreetOffset(view.centreX(), half);
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, block);
    // As the centre goes left the streets go right: from 0 the offset runs 12, 24, 36 and wraps to
    // 0 at the fourth step.
    EXPECT_EQ(offset, ((start + steps * stepPixels) % block + block) % block) << steps;
  }
}

}  // namespace
}  // namespace navigation
