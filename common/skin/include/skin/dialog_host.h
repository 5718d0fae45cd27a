// What a full-screen program's logic asks of its dialog window, so that the logic is
// tested without one.
#pragma once
#include "ce/types.h"

namespace skin {

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // A pressed picture straight onto the window; the next redraw covers it.
  virtual void DrawPressed(int bitmap, POINT at) = 0;
  // The whole window, redrawn with the next paint.
  virtual void Invalidate() = 0;
  // Ends the dialog and with it the program.
  virtual void CloseDialog() = 0;
  virtual void ShowMessage(const char* text) = 0;
};

}  // namespace skin
