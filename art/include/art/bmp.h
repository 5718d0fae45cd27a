#pragma once
#include <cstdint>
#include <vector>

#include "art/image.h"

namespace art {

// A complete .bmp file: BITMAPFILEHEADER, BITMAPINFOHEADER, 256-entry palette, bottom-up
// rows padded to 4 bytes, 8 bits per pixel, uncompressed.
std::vector<std::uint8_t> encodeBmp8(const IndexedImage& image);

}  // namespace art
