/*
 * Converts RGB pictures to packed YUV, two pixels into four bytes, with the byte order chosen by
 * the caller.
 */
#include "overlay/yuv.h"

#include <algorithm>

#include "ce/gdi.h"

namespace overlay {

namespace {

// The coefficients are hundredths; integer arithmetic keeps the truncation exact
// (a white U is 128, not 127.999...).
uint8_t truncated(int hundredths) { return static_cast<uint8_t>(std::clamp(hundredths / 100, 0, 255)); }

}  // namespace

YuvPair ConvertPixelPair(COLORREF first, COLORREF second) {
  const int r0 = GetRValue(first), g0 = GetGValue(first), b0 = GetBValue(first);
  const int r1 = GetRValue(second), g1 = GetGValue(second), b1 = GetBValue(second);
  // U is taken from the first pixel and V from the second. Two pure red pixels give U = (12800 -
  // 3570) / 100 = 92 and V = (12800 + 9180) / 100 = 219.
  return {truncated(29 * r0 + 59 * g0 + 14 * b0), truncated(12800 - 14 * r0 - 29 * g0 + 43 * b0),
          truncated(29 * r1 + 57 * g1 + 14 * b1), truncated(12800 + 36 * r1 - 29 * g1 - 7 * b1)};
}

void StorePixelPair(const YuvPair& pair, YuvOrder order, uint8_t* out) {
  if (order == YuvOrder::Yuy2) {
    out[0] = pair.y0, out[1] = pair.u, out[2] = pair.y1, out[3] = pair.v;
  } else {
    out[0] = pair.u, out[1] = pair.y0, out[2] = pair.v, out[3] = pair.y1;
  }
}

void ConvertPicture(HDC source, int width, int height, YuvOrder order, uint8_t* lines, long pitch) {
  for (int y = 0; y < height; ++y) {
    uint8_t* out = lines + static_cast<long>(y) * pitch;
    for (int x = 0; x < width; x += 2) {
      const bool lone = x + 1 >= width;
      // An odd last column still writes a full four-byte pair, which fits only if the line has
      // padding. With width 61, x = 60 needs 124 bytes; a pitch of 122 leaves that column
      // unwritten.
      if (lone && 2L * x + 4 > pitch) break;
      const COLORREF first = GetPixel(source, x, y);
      const COLORREF second = lone ? first : GetPixel(source, x + 1, y);
      StorePixelPair(ConvertPixelPair(first, second), order, out + 2 * x);
    }
  }
}

}  // namespace overlay
