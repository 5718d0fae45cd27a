/*
 * Decodes an uncompressed bitmap, with or without the 14-byte file header, into top-down
 * 0x00RRGGBB pixels. The headers are checked first, then the masks or palette are read, and the
 * pixel data is measured against the input before any row is touched. A failure sets the last
 * error and leaves the output as it was.
 */
#include "resources/dib_decoder.h"

#include <bit>
#include <cstring>
#include <new>

#include "ce/errors.h"
#include "ce/gdi.h"
#include "gdi/bitmap.h"

namespace ce::resources {

namespace {

constexpr size_t kFileHeaderSize = 14;

uint32_t le32(const BYTE* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// One colour channel described by a bit mask, widened to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  uint32_t operator()(uint32_t v) const {
    if (!bits) return 0;
    uint32_t c = (v & mask) >> shift;
    // Wider channels keep their top 8 bits.
    if (bits >= 8) return c >> (bits - 8);
    uint32_t out = 0;  // repeat the bits so full scale stays full scale
    // A 5-bit 31 is written twice, giving 1023 in 10 bits, and the shift by 2 below makes it 255;
    // 16 becomes 528 and then 132.
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | c;
    return out >> ((8 + bits - 1) / bits * bits - 8);
  }
};

// True for one unbroken run of set bits: 0xF800 shifts down to 0x1F, and 0x1F & 0x20 is 0. Zero
// and split masks such as 0xF0F0 are refused.
bool contiguous(uint32_t m) { return m && ((m >> std::countr_zero(m)) & ((m >> std::countr_zero(m)) + 1)) == 0; }

}  // namespace

bool decodeDib(const BYTE* data, size_t size, DecodedDib& out) {
  if (!data || size == 0) return fail(size == 0 ? ERROR_INVALID_DATA : ERROR_INVALID_PARAMETER);
  size_t header = 0;  // where the info header starts
  size_t pixelOffset = 0;
  bool fileForm = size >= 2 && data[0] == 'B' && data[1] == 'M';
  if (fileForm) {
    if (size < kFileHeaderSize + 4) return fail(ERROR_INVALID_DATA);
    header = kFileHeaderSize;
    pixelOffset = le32(data + 10);
  }
  if (size - header < 4) return fail(ERROR_INVALID_DATA);
  uint32_t infoSize = le32(data + header);
  // At least 40 bytes of header must be present, which covers the fixed-offset reads below.
  if (infoSize < sizeof(BITMAPINFOHEADER) || infoSize > size - header) return fail(ERROR_INVALID_DATA);
  const BYTE* h = data + header;
  int32_t width = int32_t(le32(h + 4));
  int32_t rawHeight = int32_t(le32(h + 8));
  uint16_t planes = le16(h + 12);
  uint16_t bpp = le16(h + 14);
  uint32_t compression = le32(h + 16);
  uint32_t colorsUsed = le32(h + 32);

  bool topDown = rawHeight < 0;
  // Widened before negation, since the lowest 32-bit value has no positive counterpart in 32 bits.
  long long height = topDown ? -(long long)rawHeight : rawHeight;
  if (planes != 1 || !ce::gdi::validBitmapSize(width, height)) return fail(ERROR_INVALID_DATA);
  bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return fail(ERROR_INVALID_DATA);
  if (compression != BI_RGB && compression != BI_BITFIELDS) return fail(ERROR_NOT_SUPPORTED);
  if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32) return fail(ERROR_INVALID_DATA);

  // Colour masks follow a plain info header; later header versions carry them inside.
  size_t tableStart = header + infoSize;
  // Default masks for BI_RGB: 8 bits per channel, or 5-5-5 for 16-bit pixels.
  uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (bpp == 16) {
    masks[0] = 0x7C00u;
    masks[1] = 0x03E0u;
    masks[2] = 0x001Fu;
  }
  if (compression == BI_BITFIELDS) {
    // Headers of 52 bytes or more hold the masks at offset 40; otherwise they sit between header
    // and pixels, and the table start moves past them.
    size_t at = infoSize >= 52 ? header + 40 : tableStart;
    if (at + 12 > size) return fail(ERROR_INVALID_DATA);
    for (int i = 0; i < 3; ++i) {
      masks[i] = le32(data + at + 4 * i);
      if (!contiguous(masks[i]) || (bpp == 16 && masks[i] > 0xFFFFu)) return fail(ERROR_INVALID_DATA);
    }
    if (infoSize < 52) tableStart += 12;
  }

  std::vector<uint32_t> palette;
  if (paletted) {
    uint32_t maxColours = 1u << bpp;
    // Zero colours used means a full table, 256 entries at 8 bits.
    uint32_t count = colorsUsed == 0 ? maxColours : colorsUsed;
    if (count > maxColours) return fail(ERROR_INVALID_DATA);
    if (tableStart + size_t(count) * 4 > size) return fail(ERROR_INVALID_DATA);
    // Sized for the full index range, so the pixel loop can look up any index without a check.
    palette.resize(maxColours, 0u);  // indices past the table draw black
    for (uint32_t i = 0; i < count; ++i) {
      const BYTE* q = data + tableStart + 4 * i;
      // Entries are stored as blue, green, red and an unused byte.
      palette[i] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    }
    tableStart += size_t(count) * 4;
  }
  // Without a file header nothing states the offset, so the pixels begin right after the header,
  // masks and palette.
  if (!fileForm) pixelOffset = tableStart;

  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
  size_t rowBytes = (size_t(width) * bpp + 31) / 32 * 4;
  // Dividing gives the number of whole rows present and avoids a product of row size and height
  // that could overflow.
  if (pixelOffset < header + infoSize || pixelOffset > size || (size - pixelOffset) / rowBytes < size_t(height))
    return fail(ERROR_INVALID_DATA);

  std::vector<uint32_t> pixels;
  try {
    pixels.resize(size_t(width) * size_t(height));
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (long long y = 0; y < height; ++y) {
    // Bottom-up data stores the last row first, so output row 0 reads stored row height - 1.
    const BYTE* src = data + pixelOffset + size_t(topDown ? y : height - 1 - y) * rowBytes;
    uint32_t* dst = pixels.data() + size_t(y) * size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      switch (bpp) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
          dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          // Even pixels take the high half of the byte, odd ones the low half.
          dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 24:
          dst[x] = uint32_t(src[3 * x + 2]) << 16 | uint32_t(src[3 * x + 1]) << 8 | src[3 * x];
          break;
        default: {
          uint32_t v = bpp == 16 ? le16(src + 2 * x) : le32(src + 4 * x);
          dst[x] = red(v) << 16 | green(v) << 8 | blue(v);
        }
      }
    }
  }
  // The output is filled only here, after the last point that can fail.
  out.width = width;
  out.height = int(height);
  out.bitsPerPixel = bpp;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace ce::resources
