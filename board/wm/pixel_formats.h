// Overlay surface pixel formats and their conversion to the screen's 0x00RRGGBB.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::wm {

enum class PixelFormat { Rgb555, Rgb565, Uyvy, Yuy2 };

// Bytes per pixel of a line; the YUV formats hold two pixels in four bytes.
inline constexpr int bytesPerPixel(PixelFormat) { return 2; }
inline constexpr bool isYuv(PixelFormat f) { return f == PixelFormat::Uyvy || f == PixelFormat::Yuy2; }

std::optional<PixelFormat> parsePixelFormat(std::string_view name);  // "555", "565", "UYVY", "YUY2"
std::string_view pixelFormatName(PixelFormat f);

uint32_t rgb555ToXrgb(uint16_t v);
uint32_t rgb565ToXrgb(uint16_t v);
uint32_t yuvToXrgb(int y, int u, int v);

// Pixel x of one line of a surface in the given format.
uint32_t pixelAt(PixelFormat f, const uint8_t* line, int x);

}  // namespace zel::wm
