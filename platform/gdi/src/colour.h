// COLORREF is 0x00BBGGRR; surfaces hold 0x00RRGGBB.
#pragma once
#include <cstdint>

#include "ce/types.h"

namespace ce::gdi {

constexpr COLORREF kInvalidColour = 0xFFFFFFFFu;

constexpr uint32_t toPixel(COLORREF c) { return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }
constexpr COLORREF toColorRef(uint32_t pixel) {
  return (pixel & 0x0000FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
}

}  // namespace ce::gdi
