/*
 * Feeds bitmaps made by buildBmp to decodeDib and checks the size, the source depth and the
 * pixels, which come out top-down as 0x00RRGGBB whatever the file's row order and depth. One table
 * covers the depths and another covers damaged headers, each made by patching or cutting a small
 * valid file. A failed decode must set a last error and leave the pixels empty. Further tests try
 * each shorter prefix of a valid file and a bitmap without its file header.
 */
#include <gtest/gtest.h>

#include "ce/ce.h"
#include "gdi_bmp_builder.h"
#include "resources/dib_decoder.h"

namespace {

using ce::resources::DecodedDib;
using ce::resources::decodeDib;
using gdi_test::BmpSpec;
using gdi_test::buildBmp;

// A gtest ASSERT cannot be used in a function that returns a value, so a failed decode is recorded
// and the test goes on with whatever is in d.
DecodedDib decodeOk(const std::vector<uint8_t>& bytes) {
  DecodedDib d;
  EXPECT_TRUE(decodeDib(bytes.data(), bytes.size(), d)) << "error " << GetLastError();
  return d;
}

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456};

TEST(DibDecoder, EightBitBottomUpOddWidth) {
  // 5 pixels of 8 bits: rows of 5 bytes padded to 8.
  BmpSpec s{5, 3, 8, 0, kPalette, {}, {1, 2, 3, 4, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 1}};
  DecodedDib d = decodeOk(buildBmp(s));
  ASSERT_EQ(d.width, 5);
  ASSERT_EQ(d.height, 3);
  EXPECT_EQ(d.bitsPerPixel, 8);
  // Compares i by i with the samples, so padding bytes taken for pixels or rows in the wrong order
  // would show up here.
  for (size_t i = 0; i < s.samples.size(); ++i) EXPECT_EQ(d.pixels[i], kPalette[s.samples[i]]) << i;
}

TEST(DibDecoder, EightBitTopDownMatchesBottomUp) {
  BmpSpec s{3, 2, 8, 0, kPalette, {}, {1, 2, 3, 4, 0, 1}};
  DecodedDib bottomUp = decodeOk(buildBmp(s));
  // Only the stored row order changes; the samples still describe the same picture, so both
  // decodes must agree.
  s.height = -2;
  DecodedDib topDown = decodeOk(buildBmp(s));
  EXPECT_EQ(topDown.height, 2);
  EXPECT_EQ(topDown.pixels, bottomUp.pixels);
  EXPECT_EQ(topDown.pixels[0], 0xFF0000u);
  // The first and last samples are both index 1, so red is expected at both ends.
  EXPECT_EQ(topDown.pixels[5], 0xFF0000u);
}

TEST(DibDecoder, IndexPastAShortPaletteIsBlack) {
  // The file declares two colours but a pixel holds 200. The decoder must give black rather than
  // read beyond the palette.
  BmpSpec s{2, 1, 8, 0, {0xFFFFFF, 0x00FF00}, {}, {1, 200}};
  DecodedDib d = decodeOk(buildBmp(s));
  EXPECT_EQ(d.pixels[0], 0x00FF00u);
  EXPECT_EQ(d.pixels[1], 0u);
}

// expected lists the decoded pixels in the same top-down order as the samples.
struct DepthCase {
  const char* name;
  BmpSpec spec;
  std::vector<uint32_t> expected;
};

class DibDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DibDepths, DecodesEveryPixel) {
  const DepthCase& c = GetParam();
  DecodedDib d = decodeOk(buildBmp(c.spec));
  // The depth reported is that of the file, although every decoded pixel is a 32-bit value.
  EXPECT_EQ(d.bitsPerPixel, c.spec.bitsPerPixel);
  EXPECT_EQ(d.pixels, c.expected);
}

// Widths that do not fill a row check the padding: 9 one-bit pixels use 2 of 4 bytes, and 3 pixels
// of 24 bits use 9 of 12. In the 32-bit case the top byte is dropped, so 0xFF123456 becomes
// 0x123456. The 16-bit cases check that channels are stretched to the full range: five set bits,
// as in 0x7C00, become 255, and with the 565 masks so do the six green bits of 0x07E0.
INSTANTIATE_TEST_SUITE_P(
    Table, DibDepths,
    ::testing::Values(
        DepthCase{"one_bit_odd_width",
                  {9, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
                  {0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF}},
        DepthCase{"four_bit_odd_width", {3, -1, 4, 0, kPalette, {}, {4, 1, 3}}, {0x123456, 0xFF0000, 0x0000FF}},
        DepthCase{"twenty_four_bit_padded_rows",
                  {3, 2, 24, 0, {}, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x040506, 0x070809}},
                  {0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x040506, 0x070809}},
        DepthCase{"thirty_two_bit", {2, 1, 32, 0, {}, {}, {0xFF123456, 0x00ABCDEF}}, {0x123456, 0xABCDEF}},
        DepthCase{"sixteen_bit_555", {3, 1, 16, 0, {}, {}, {0x7C00, 0x03E0, 0x7FFF}}, {0xFF0000, 0x00FF00, 0xFFFFFF}},
        DepthCase{"sixteen_bit_565_fields",
                  {2, 1, 16, BI_BITFIELDS, {}, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0}},
                  {0xFF0000, 0x00FF00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  DWORD error;
};

// The base for the damaged files: 54 bytes of headers, 20 of palette and 16 of pixels, 90 in all.
// Four pixels fill a row, so there is no padding and the last byte is a pixel.
std::vector<uint8_t> valid() { return buildBmp(BmpSpec{4, 4, 8, 0, kPalette, {}, std::vector<uint32_t>(16, 1)}); }
// Works on its own copy and writes the value low byte first; at + 3 must lie inside the file.
std::vector<uint8_t> with32(std::vector<uint8_t> b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k));
  return b;
}
std::vector<uint8_t> with16(std::vector<uint8_t> b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
  return b;
}
// n is meant to be at most the current size; a larger one would append zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t n) {
  b.resize(n);
  return b;
}

// Each case changes one property of a file that otherwise decodes, apart from huge_size, which
// needs both dimensions. Some values are legal alone but not for this file: 256 colours suit eight
// bits, yet their 1024 bytes run past the 90 there are, while 257 is already too many for the
// depth. Run-length coding is the one case reported as not supported instead of invalid.
class DibMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(DibMalformed, FailsWithAnError) {
  const MalformedCase& c = GetParam();
  DecodedDib d;
  // Clears the last error, so a code left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(decodeDib(c.bytes.data(), c.bytes.size(), d));
  EXPECT_EQ(GetLastError(), c.error);
  // A caller that looks only at the pixels must not find a half-decoded picture.
  EXPECT_TRUE(d.pixels.empty());
}

// Offsets: file header 0..13; info header 14: size, 18 width, 22 height, 26 planes,
// 28 bits, 30 compression, 46 colours used.
INSTANTIATE_TEST_SUITE_P(
    Table, DibMalformed,
    ::testing::Values(MalformedCase{"empty", {}, ERROR_INVALID_DATA},
                      MalformedCase{"file_header_only", cut(valid(), 14), ERROR_INVALID_DATA},
                      MalformedCase{"info_header_cut", cut(valid(), 40), ERROR_INVALID_DATA},
                      MalformedCase{"pixels_cut", cut(valid(), valid().size() - 1), ERROR_INVALID_DATA},
                      MalformedCase{"header_size_too_small", with32(valid(), 14, 12), ERROR_INVALID_DATA},
                      MalformedCase{"header_size_past_end", with32(valid(), 14, 4000), ERROR_INVALID_DATA},
                      MalformedCase{"zero_width", with32(valid(), 18, 0), ERROR_INVALID_DATA},
                      MalformedCase{"negative_width", with32(valid(), 18, uint32_t(-4)), ERROR_INVALID_DATA},
                      MalformedCase{"zero_height", with32(valid(), 22, 0), ERROR_INVALID_DATA},
                      MalformedCase{"most_negative_height", with32(valid(), 22, 0x80000000u), ERROR_INVALID_DATA},
                      MalformedCase{"huge_size", with32(with32(valid(), 18, 60000), 22, 60000), ERROR_INVALID_DATA},
                      MalformedCase{"two_planes", with16(valid(), 26, 2), ERROR_INVALID_DATA},
                      MalformedCase{"seven_bits", with16(valid(), 28, 7), ERROR_INVALID_DATA},
                      MalformedCase{"run_length_coded", with32(valid(), 30, 1), ERROR_NOT_SUPPORTED},
                      MalformedCase{"palette_larger_than_depth", with32(valid(), 46, 257), ERROR_INVALID_DATA},
                      MalformedCase{"palette_past_end", with32(valid(), 46, 256), ERROR_INVALID_DATA},
                      MalformedCase{"pixel_offset_past_end", with32(valid(), 10, 100000), ERROR_INVALID_DATA},
                      MalformedCase{"pixel_offset_inside_header", with32(valid(), 10, 20), ERROR_INVALID_DATA},
                      MalformedCase{"bit_fields_on_eight_bits", with32(valid(), 30, BI_BITFIELDS), ERROR_INVALID_DATA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DibDecoder, EveryTruncationFailsCleanly) {
  std::vector<uint8_t> bytes = valid();
  for (size_t n = 0; n < bytes.size(); ++n) {
    // Each prefix gets a vector of its own, so a read beyond the cut is out of bounds instead of
    // quietly finding the rest of the file.
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + ptrdiff_t(n));
    DecodedDib d;
    EXPECT_FALSE(decodeDib(part.data(), part.size(), d)) << n;
  }
}

TEST(DibDecoder, BareDibWithoutFileHeader) {
  std::vector<uint8_t> file = buildBmp(BmpSpec{2, 1, 8, 0, kPalette, {}, {3, 4}});
  // Dropping the 14 bytes also drops the stored pixel offset, so the decoder must work it out: 40
  // bytes of header and 20 of palette put the pixels at 60.
  std::vector<uint8_t> bare(file.begin() + 14, file.end());
  DecodedDib d = decodeOk(bare);
  EXPECT_EQ(d.pixels, (std::vector<uint32_t>{0x0000FF, 0x123456}));
}

}  // namespace
