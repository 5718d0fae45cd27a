// Decoder of device-independent bitmaps as the resources hold them: a .bmp file
// (BITMAPFILEHEADER + BITMAPINFOHEADER) or a bare DIB starting at the info header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ce/types.h"

namespace ce::resources {

struct DecodedDib {
  int width = 0;
  int height = 0;
  WORD bitsPerPixel = 0;         // depth of the encoded picture
  std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB
};

// 1, 4 and 8 bits with a palette; 16 (5-5-5 or bit fields), 24 and 32 bits;
// bottom-up or top-down; uncompressed. False with ERROR_INVALID_DATA for anything
// truncated, inconsistent or oversized, ERROR_NOT_SUPPORTED for compressed data.
bool decodeDib(const BYTE* data, size_t size, DecodedDib& out);

}  // namespace ce::resources
