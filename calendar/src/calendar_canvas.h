// What the calendar's frame is drawn on.
#pragma once
#include "art/colour.h"

namespace calendar {

// One frame being composed.
class CalendarCanvas {
 public:
  virtual ~CalendarCanvas() = default;
  // Plain copy; false when the picture cannot be loaded.
  virtual bool DrawPicture(int bitmap, int x, int y) = 0;
  // The picture's pixels of the key colour are left out.
  virtual void DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) = 0;
};

}  // namespace calendar
