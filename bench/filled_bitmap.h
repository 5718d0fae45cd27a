// An off-screen picture of one colour, as the paint and touch benchmarks draw from.
#pragma once
#include "ce/gdi.h"

namespace zel::bench {

inline HDC filledBitmap(int w, int h, COLORREF colour) {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, CreateCompatibleBitmap(dc, w, h));
  RECT r{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
  return dc;
}

}  // namespace zel::bench
