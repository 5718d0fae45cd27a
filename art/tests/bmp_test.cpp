#include "art/bmp.h"

#include <gtest/gtest.h>

#include "bmp_reader.h"

namespace {

// Width 5 needs three padding bytes per row; two rows show the bottom-up order.
TEST(BmpWriter, WritesAStandardBottomUpEightBitFile) {
  art::IndexedImage image;
  image.width = 5;
  image.height = 2;
  image.palette.assign(256, art::kBlack);
  image.palette[1] = {255, 0, 0};
  image.palette[2] = {0, 0, 240};
  image.indices = {1, 1, 1, 1, 2, 2, 2, 2, 2, 1};
  std::vector<std::uint8_t> file = art::encodeBmp8(image);

  ASSERT_EQ(file.size(), 14u + 40 + 1024 + 8 * 2);
  EXPECT_EQ(file[10] | (file[11] << 8), 14 + 40 + 1024);
  // Palette entries are blue, green, red, zero.
  EXPECT_EQ(file[54 + 2 * 4 + 0], 240);
  EXPECT_EQ(file[54 + 2 * 4 + 2], 0);
  // The first stored row is the bottom one, padded with zeros.
  const std::uint8_t* firstRow = file.data() + 14 + 40 + 1024;
  EXPECT_EQ(std::vector<std::uint8_t>(firstRow, firstRow + 8), (std::vector<std::uint8_t>{2, 2, 2, 2, 1, 0, 0, 0}));

  auto decoded = arttest::readBmp8(file.data(), file.size());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 5);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->at(4, 0), (art::Rgb{0, 0, 240}));
  EXPECT_EQ(decoded->at(4, 1), (art::Rgb{255, 0, 0}));
}

TEST(BmpWriter, RowsOfAlignedWidthHaveNoPadding) {
  art::IndexedImage image{4, 3, std::vector<art::Rgb>(256), std::vector<std::uint8_t>(12, 7)};
  std::vector<std::uint8_t> file = art::encodeBmp8(image);
  EXPECT_EQ(file.size(), 14u + 40 + 1024 + 12);
  EXPECT_TRUE(arttest::readBmp8(file.data(), file.size()).has_value());
}

}  // namespace
