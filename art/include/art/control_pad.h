// Geometry of the disc control pad shown on the video overlay; the disc program touches
// it, and the on-screen display carries the same pad among its pictures.
#pragma once
#include "art/layout_types.h"

namespace art {

struct ControlPadLayout {
  Rect navi, naviVoice, close, power, screen;
  Rect previous, playPause, stop, next;
  Rect up, left, enter, right, down;
  Rect mediaIcons[3];  // medium 1, 2, 3: left black, the program draws their icons
};

}  // namespace art
