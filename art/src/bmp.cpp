/*
 * Serialises a palettised image into one byte vector by appending headers, palette and rows in
 * file order. Nothing is patched in afterwards, so the sizes are worked out first.
 */
#include "art/bmp.h"

namespace art {
namespace {

// Low byte first, as BMP requires, whatever the host's byte order.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> encodeBmp8(const IndexedImage& image) {
  constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40, kPaletteBytes = 256 * 4;
  // Rounds up to a multiple of 4: width 150 gives 153 & ~3 = 152, so 2 padding bytes per row.
  const std::uint32_t stride = (std::uint32_t(image.width) + 3) & ~3u;
  const std::uint32_t pixelBytes = stride * std::uint32_t(image.height);
  const std::uint32_t offset = kFileHeader + kInfoHeader + kPaletteBytes;

  std::vector<std::uint8_t> out;
  out.reserve(offset + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + pixelBytes);
  put32(out, 0);
  put32(out, offset);

  put32(out, kInfoHeader);
  put32(out, std::uint32_t(image.width));
  put32(out, std::uint32_t(image.height));  // positive: rows stored bottom-up
  put16(out, 1);
  put16(out, 8);
  put32(out, 0);  // BI_RGB
  put32(out, pixelBytes);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, 256);
  put32(out, 0);

  // A palette with fewer than 256 entries is filled up with black, because the pixel offset
  // assumes all 1024 bytes.
  for (int i = 0; i < 256; ++i) {
    Rgb c = i < int(image.palette.size()) ? image.palette[i] : kBlack;
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  // Starts at the last image row, since a positive height means bottom-up storage.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row = image.indices.data() + std::size_t(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    out.insert(out.end(), stride - std::uint32_t(image.width), 0);
  }
  return out;
}

}  // namespace art
