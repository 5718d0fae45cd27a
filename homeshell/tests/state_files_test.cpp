/*
 * Pins down the byte layout of two small files: the last program as a four-byte number, and the
 * serial number as two-byte characters. The tests compare encoded bytes exactly and decode short,
 * long and unterminated input.
 */
#include "state_files.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(LastAppFile, FourBytesLittleEndian) {
  EXPECT_EQ(EncodeLastApp(7), (std::vector<uint8_t>{7, 0, 0, 0}));
  EXPECT_EQ(EncodeLastApp(-2), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(EncodeLastApp(0x01020304), (std::vector<uint8_t>{4, 3, 2, 1}));
}

// Missing high bytes count as zero, so 1, 2 reads as 0x0201. Bytes after the fourth are ignored.
TEST(LastAppFile, ShortFileLeavesMissingBytesZero) {
  const std::vector<uint8_t> empty, one{7}, two{1, 2}, longer{9, 0, 0, 0, 5};
  EXPECT_EQ(DecodeLastApp(empty), 0);
  EXPECT_EQ(DecodeLastApp(one), 7);
  EXPECT_EQ(DecodeLastApp(two), 0x0201);
  EXPECT_EQ(DecodeLastApp(longer), 9);
  EXPECT_EQ(DecodeLastApp(EncodeLastApp(-2)), -2);
}

// Fills a fixed-size field from text: shorter text is padded with zeros, longer text is cut.
std::array<uint8_t, IDENT_SIZE> ident(const std::string& text) {
  std::array<uint8_t, IDENT_SIZE> bytes{};
  std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
  return bytes;
}

TEST(SerialNumber, TextStopsAtTheFirstZeroOrAfter32Bytes) {
  EXPECT_EQ(IdentText(ident("ZL-0042")), "ZL-0042");
  const std::string full(32, 'S');
  EXPECT_EQ(IdentText(ident(full)), full);  // no terminator in the field
  // The X lies behind the first zero, so it must not show up in the text.
  auto gap = ident("AB");
  gap[5] = 'X';
  EXPECT_EQ(IdentText(gap), "AB");
  EXPECT_EQ(IdentText(ident("")), "");
}

// Each byte widens to one character, so 0xE9 becomes E9 00. A full field gives 32 + 2 characters,
// 68 bytes.
TEST(SerialNumber, FileIsUtf16WithBlankAndLineFeedNoTerminator) {
  EXPECT_EQ(EncodeSerialNumber(ident("A1")), (std::vector<uint8_t>{'A', 0, '1', 0, ' ', 0, '\n', 0}));
  auto latin = ident("x");
  latin[0] = 0xE9;
  EXPECT_EQ(EncodeSerialNumber(latin), (std::vector<uint8_t>{0xE9, 0, ' ', 0, '\n', 0}));
  EXPECT_EQ(EncodeSerialNumber(ident(std::string(32, 'S'))).size(), size_t{(32 + 2) * 2});
}

}  // namespace
