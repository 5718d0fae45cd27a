/*
 * Decodes an uncompressed 8-bit bitmap from memory into a palette and top-down indices. It accepts
 * one layout only: a 14-byte file header, a 40-byte info header, 256 colours and padded bottom-up
 * rows that end exactly where the data ends. Any deviation gives an empty optional.
 */
#include "bmp_reader.h"

namespace arttest {
namespace {

std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<DecodedBmp> readBmp8(const std::uint8_t* data, std::size_t size) {
  // The two headers take 14 + 40 = 54 bytes, so the fixed-offset reads below stay inside the data.
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  if (u32(data + 2) != size) return std::nullopt;
  std::uint32_t offset = u32(data + 10);
  const std::uint8_t* info = data + 14;
  if (u32(info) != 40 || u16(info + 12) != 1 || u32(info + 16) != 0) return std::nullopt;
  DecodedBmp bmp;
  bmp.width = int(u32(info + 4));
  int rawHeight = int(u32(info + 8));
  bmp.bitsPerPixel = u16(info + 14);
  if (bmp.bitsPerPixel != 8 || bmp.width <= 0 || rawHeight <= 0) return std::nullopt;
  bmp.height = rawHeight;
  // A stored count of zero means the full 256 entries for this depth.
  std::uint32_t colours = u32(info + 32) ? u32(info + 32) : 256;
  if (colours != 256 || 14 + 40 + colours * 4 > offset) return std::nullopt;
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::uint8_t* q = data + 54 + i * 4;
    // Entries are stored as blue, green, red and a fourth byte, which is ignored.
    bmp.palette.push_back({q[2], q[1], q[0]});
  }
  // Rounds up to a multiple of four: width 5 gives 8, width 4 stays 4.
  std::size_t stride = (std::size_t(bmp.width) + 3) & ~std::size_t(3);
  if (offset + stride * bmp.height != size) return std::nullopt;
  bmp.indices.resize(std::size_t(bmp.width) * bmp.height);
  for (int y = 0; y < bmp.height; ++y) {
    const std::uint8_t* row = data + offset + stride * std::size_t(bmp.height - 1 - y);  // bottom-up
    std::copy(row, row + bmp.width, bmp.indices.begin() + std::ptrdiff_t(y) * bmp.width);
  }
  return bmp;
}

}  // namespace arttest
