// The conversion of a pixel pair of a picture into the four bytes of a packed YUV
// overlay line, with the display controller's coefficients.
#pragma once
#include <cstdint>

#include "ce/types.h"

namespace overlay {

enum class YuvOrder { Yuy2, Uyvy };  // bytes Y0 U Y1 V, or U Y0 V Y1

struct YuvPair {
  uint8_t y0, u, y1, v;
};

// Both pixels as COLORREF. U takes its colour from the first pixel, V from the second.
YuvPair ConvertPixelPair(COLORREF first, COLORREF second);
void StorePixelPair(const YuvPair& pair, YuvOrder order, uint8_t* out);

// The picture in `source` (a DC with the bitmap selected), `width` x `height`, into
// packed lines `pitch` bytes apart. An odd last pixel is paired with itself when the
// line has room for it.
void ConvertPicture(HDC source, int width, int height, YuvOrder order, uint8_t* lines, long pitch);

}  // namespace overlay
