// What the calendar's screen logic needs of its window and of the system.
#pragma once
#include "art/colour.h"
#include "ce/types.h"

namespace calendar {

class CalendarHost {
 public:
  virtual ~CalendarHost() = default;
  // A pressed picture straight onto the window; the next redraw covers it.
  virtual void DrawPressed(int bitmap, POINT at) = 0;
  virtual void Invalidate() = 0;
  // Ends the dialog and with it the program.
  virtual void CloseDialog() = 0;
  virtual void ShowMessage(const char* text) = 0;
};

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
