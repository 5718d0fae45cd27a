// Builds .bmp files byte by byte for the decoder tests.
#pragma once
#include <cstdint>
#include <vector>

namespace gdi_test {

// samples is in reading order whatever the sign of height, so one picture can be stored both ways
// by changing the sign alone. It must hold width times the absolute height entries.
struct BmpSpec {
  int width = 1;
  int height = 1;  // negative: top-down
  int bitsPerPixel = 8;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, written as RGBQUAD
  std::vector<uint32_t> masks;    // BI_BITFIELDS masks, after the header
  std::vector<uint32_t> samples;  // top-down, left to right: indices or packed pixel values
};

// Low byte first, as the .bmp format requires; bits above the lowest 16 are dropped.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

inline std::vector<uint8_t> buildBmp(const BmpSpec& s) {
  int rows = s.height < 0 ? -s.height : s.height;
  // Rows are padded to a multiple of four bytes: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8.
  size_t rowBytes = (size_t(s.width) * s.bitsPerPixel + 31) / 32 * 4;
  // File header, info header, masks, then palette. Five colours and no masks put the pixels at 14
  // + 40 + 20 = 74.
  size_t offBits = 14 + 40 + s.masks.size() * 4 + s.palette.size() * 4;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  put32(b, uint32_t(offBits + rowBytes * rows));
  put32(b, 0);
  put32(b, uint32_t(offBits));
  put32(b, 40);
  put32(b, uint32_t(s.width));
  // A negative height is written as its two's complement, which marks the rows as top-down.
  put32(b, uint32_t(s.height));
  put16(b, 1);
  put16(b, uint32_t(s.bitsPerPixel));
  put32(b, s.compression);
  put32(b, uint32_t(rowBytes * rows));
  put32(b, 2835);
  put32(b, 2835);
  put32(b, uint32_t(s.palette.size()));
  put32(b, 0);
  for (uint32_t m : s.masks) put32(b, m);
  for (uint32_t c : s.palette) put32(b, c);            // B, G, R, 0 in memory
  std::vector<uint8_t> pixels(rowBytes * rows, 0xAB);  // padding deliberately not zero
  for (int y = 0; y < rows; ++y) {
    // In a bottom-up file the first sample row goes last: with 3 rows, y = 0 lands in file row 2.
    int fileRow = s.height < 0 ? y : rows - 1 - y;
    uint8_t* row = pixels.data() + size_t(fileRow) * rowBytes;
    for (int x = 0; x < s.width; ++x) {
      // at() throws when the spec has too few samples, instead of reading past them.
      uint32_t v = s.samples.at(size_t(y) * s.width + x);
      switch (s.bitsPerPixel) {
        case 1:
          // The leftmost pixel is the highest bit, so x = 0 sets bit 7 and x = 9 sets bit 6 of the
          // second byte.
          row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
          break;
        case 4:
          // An even x takes the high half of the byte and an odd x the low half; the other half is
          // kept.
          row[x / 2] = uint8_t(x % 2 ? (row[x / 2] & 0xF0) | (v & 0xF) : (row[x / 2] & 0x0F) | (v & 0xF) << 4);
          break;
        case 8:
          row[x] = uint8_t(v);
          break;
        case 16:
          row[2 * x] = uint8_t(v);
          row[2 * x + 1] = uint8_t(v >> 8);
          break;
        case 24:
          // Blue comes first in memory: 0x010203 is stored as 03 02 01.
          for (int k = 0; k < 3; ++k) row[3 * x + k] = uint8_t(v >> (8 * k));
          break;
        case 32:
          for (int k = 0; k < 4; ++k) row[4 * x + k] = uint8_t(v >> (8 * k));
          break;
      }
    }
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

}  // namespace gdi_test
