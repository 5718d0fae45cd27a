// What a screen's painter draws on: pictures and text in screen coordinates. The
// off-screen frame of a paint is one; tests record the calls of another.
#pragma once
#include <string>

#include "ce/gdi.h"

namespace skin {

class Canvas {
 public:
  virtual ~Canvas() = default;
  // The picture at (x, y) with its own size, plain copy. False when it cannot be loaded.
  virtual bool DrawPicture(int bitmapId, int x, int y) = 0;
  // The `width` left-most columns of the picture at (x, y), full height; never more
  // than the picture has, nothing for a width of 0 or less.
  virtual bool DrawPartialPicture(int bitmapId, int x, int y, int width) = 0;
  // Transparent background, bold, in the skin's face; `format` takes the DT_ flags.
  virtual void DrawText(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format) = 0;
};

}  // namespace skin
