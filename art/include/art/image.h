// Pictures in the two forms the generator handles: full colour as drawn, and palettised
// as embedded.
#pragma once
#include <cstdint>
#include <vector>

#include "art/colour.h"

namespace art {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row-major, top row first

  Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;           // exactly 256 entries
  std::vector<std::uint8_t> indices;  // row-major, top row first

  Rgb at(int x, int y) const { return palette[indices[std::size_t(y) * width + x]]; }
};

}  // namespace art
