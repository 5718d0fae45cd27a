// 16-bit RGB overlay pixels to and from the runtime's 32-bit 0x00RRGGBB.
#pragma once
#include <cstdint>

namespace ce::ddraw {

enum class Rgb16 { R555, R565 };

uint16_t packRgb16(Rgb16 layout, uint32_t xrgb);
// Low bits are filled from the high ones, so white stays white.
uint32_t unpackRgb16(Rgb16 layout, uint16_t v);

}  // namespace ce::ddraw
