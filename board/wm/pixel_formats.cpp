/*
 * Turns 16-bit RGB and packed YUV pixels into 0x00RRGGBB, and maps formats to short names and
 * back. pixelAt picks the bytes out of a line by format and passes them to the matching converter;
 * both RGB converters stretch their channels to eight bits through widen.
 */
#include "wm/pixel_formats.h"

#include <algorithm>

namespace zel::wm {

std::optional<PixelFormat> parsePixelFormat(std::string_view name) {
  if (name == "555") return PixelFormat::Rgb555;
  if (name == "565") return PixelFormat::Rgb565;
  if (name == "UYVY") return PixelFormat::Uyvy;
  if (name == "YUY2") return PixelFormat::Yuy2;
  return std::nullopt;
}

std::string_view pixelFormatName(PixelFormat f) {
  switch (f) {
    case PixelFormat::Rgb555:
      return "555";
    case PixelFormat::Rgb565:
      return "565";
    case PixelFormat::Uyvy:
      return "UYVY";
    case PixelFormat::Yuy2:
      return "YUY2";
  }
  return "";
}

static uint32_t widen(unsigned v, int bits) {
  // Replicates the top bits into the bottom so that full scale stays full scale.
  unsigned x = v << (8 - bits);
  // For five bits, 0x10 becomes 0x80 | 0x04 = 0x84, and 0x1F becomes 0xFF.
  return x | (x >> bits);
}

uint32_t rgb555ToXrgb(uint16_t v) {
  return widen((v >> 10) & 0x1F, 5) << 16 | widen((v >> 5) & 0x1F, 5) << 8 | widen(v & 0x1F, 5);
}

uint32_t rgb565ToXrgb(uint16_t v) {
  return widen((v >> 11) & 0x1F, 5) << 16 | widen((v >> 5) & 0x3F, 6) << 8 | widen(v & 0x1F, 5);
}

uint32_t yuvToXrgb(int y, int u, int v) {
  // Full-range BT.601, the inverse of the conversion the programs write.
  double d = u - 128.0, e = v - 128.0;
  // Pins each channel to a byte so that it cannot spill into its neighbour: y 255 with v 255 gives
  // a red of 433, stored as 255.
  auto clamp = [](double c) { return static_cast<uint32_t>(std::clamp(static_cast<int>(c + 0.5), 0, 255)); };
  return clamp(y + 1.402 * e) << 16 | clamp(y - 0.344 * d - 0.714 * e) << 8 | clamp(y + 1.772 * d);
}

uint32_t pixelAt(PixelFormat f, const uint8_t* line, int x) {
  switch (f) {
    case PixelFormat::Rgb555:
      return rgb555ToXrgb(static_cast<uint16_t>(line[2 * x] | line[2 * x + 1] << 8));
    case PixelFormat::Rgb565:
      return rgb565ToXrgb(static_cast<uint16_t>(line[2 * x] | line[2 * x + 1] << 8));
    case PixelFormat::Yuy2: {
      // Two neighbouring pixels share one U and V. Pixel 5 lies in the group at byte 8 and, being
      // odd, takes the second Y.
      const uint8_t* p = line + (x / 2) * 4;
      return yuvToXrgb(x % 2 ? p[2] : p[0], p[1], p[3]);
    }
    case PixelFormat::Uyvy: {
      const uint8_t* p = line + (x / 2) * 4;
      return yuvToXrgb(x % 2 ? p[3] : p[1], p[0], p[2]);
    }
  }
  return 0;
}

}  // namespace zel::wm
