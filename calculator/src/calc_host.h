// What the calculator's screen logic needs of its window and of the system.
#pragma once
#include "calc_engine.h"
#include "ce/types.h"

namespace calculator {

class CalcHost {
 public:
  virtual ~CalcHost() = default;
  // A pressed picture straight onto the window; the next redraw covers it.
  virtual void DrawPressed(int bitmap, POINT at) = 0;
  virtual void Invalidate() = 0;
  // Ends the dialog and with it the program.
  virtual void CloseDialog() = 0;
  virtual void ShowMessage(const char* text) = 0;
};

// One frame being composed.
class CalcCanvas {
 public:
  virtual ~CalcCanvas() = default;
  // False when the picture cannot be loaded.
  virtual bool DrawPicture(int bitmap, int x, int y) = 0;
  // The notice's text in its font, white, centred on one line in the notice rectangle.
  virtual void DrawNotice(CalcNotice notice) = 0;
};

}  // namespace calculator
