// What the calculator's frame is drawn on.
#pragma once
#include "calc_engine.h"

namespace calculator {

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
