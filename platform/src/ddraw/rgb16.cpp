/*
 * Converts single pixels between 32-bit colour and two 16-bit layouts. Packing drops each
 * channel's low bits, so only colours that came from 16 bits survive a round trip unchanged.
 */
#include "ddraw/rgb16.h"

namespace ce::ddraw {

namespace {
// Repeats the top bits below: 16 becomes 128 | 4 = 132.
uint32_t widen5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t widen6(uint32_t v) { return v << 2 | v >> 4; }
}  // namespace

uint16_t packRgb16(Rgb16 layout, uint32_t xrgb) {
  const uint32_t r = xrgb >> 16 & 0xFF, g = xrgb >> 8 & 0xFF, b = xrgb & 0xFF;
  if (layout == Rgb16::R555) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

uint32_t unpackRgb16(Rgb16 layout, uint16_t v) {
  if (layout == Rgb16::R555) return widen5(v >> 10 & 0x1F) << 16 | widen5(v >> 5 & 0x1F) << 8 | widen5(v & 0x1F);
  return widen5(v >> 11 & 0x1F) << 16 | widen6(v >> 5 & 0x3F) << 8 | widen5(v & 0x1F);
}

}  // namespace ce::ddraw
