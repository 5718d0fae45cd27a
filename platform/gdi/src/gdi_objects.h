// The process-local GDI objects behind HBITMAP, HBRUSH, HPEN, HFONT and HDC.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ce/gdi.h"
#include "gdi/surface_dc.h"

namespace ce::gdi {

struct GdiObject {
  virtual ~GdiObject() = default;
};

// Always drawn as 32-bit pixels; `bitsPerPixel` is what GetObject reports (the depth
// of the bits it was made from, e.g. 8 for a palettised resource).
struct Bitmap : GdiObject {
  Bitmap(int width, int height, WORD bitsPerPixel);
  // A bitmap over caller-provided 32-bit memory (a DIB section's bits).
  Bitmap(int width, int height, std::vector<uint32_t> storage, bool bottomUp, WORD bitsPerPixel);

  PixelSurface surface() { return {top, width, height, stride}; }

  int width;
  int height;
  WORD bitsPerPixel;
  bool isDibSection = false;
  std::vector<uint32_t> storage;
  uint32_t* top;
  int stride;
};

struct Brush : GdiObject {
  explicit Brush(COLORREF c, bool hollow = false) : colour(c), hollow(hollow) {}
  COLORREF colour;
  bool hollow;
};

struct Pen : GdiObject {
  Pen(int style, int width, COLORREF c) : style(style), width(width < 1 ? 1 : width), colour(c) {}
  int style;
  int width;
  COLORREF colour;
};

struct Font : GdiObject {
  explicit Font(const LOGFONT& lf) : logFont(lf) {}
  LOGFONT logFont;
};

}  // namespace ce::gdi
