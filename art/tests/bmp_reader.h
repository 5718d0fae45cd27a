// A reader written from the file format alone, to check what the generator writes.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "art/colour.h"

namespace arttest {

struct DecodedBmp {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<art::Rgb> palette;
  std::vector<std::uint8_t> indices;  // top row first

  art::Rgb at(int x, int y) const { return palette[indices[std::size_t(y) * width + x]]; }
};

// Null unless the bytes are a well-formed uncompressed 8-bit .bmp with a full palette.
std::optional<DecodedBmp> readBmp8(const std::uint8_t* data, std::size_t size);

}  // namespace arttest
