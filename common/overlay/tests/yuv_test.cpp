/*
 * Checks the RGB to YUV conversion at three levels: the values computed for two neighbouring
 * pixels, the order in which those four values are stored, and a whole picture read from a DC into
 * a caller's buffer. The first two levels need no drawing objects; the last uses a small memory
 * bitmap.
 */
#include "overlay/yuv.h"

#include <gtest/gtest.h>

#include "ce/gdi.h"

namespace {

using overlay::ConvertPixelPair;
using overlay::YuvOrder;

// The pixel order matters. Blue then red gives u 237, as for blue alone, and v 219, as for red
// alone, so u follows the first pixel and v the second. Even the two luma values differ for one
// colour: pure green is 150 in first place and 145 in second.
struct PairCase {
  COLORREF first, second;
  int y0, u, y1, v;
};

class PixelPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(PixelPair, ConvertsWithTruncationAndLimits) {
  const PairCase& c = GetParam();
  overlay::YuvPair p = ConvertPixelPair(c.first, c.second);
  EXPECT_EQ(p.y0, c.y0);
  EXPECT_EQ(p.u, c.u);
  EXPECT_EQ(p.y1, c.y1);
  EXPECT_EQ(p.v, c.v);
}

// White's Y0 is 260.1 before the limit; U and V come from different pixels.
INSTANTIATE_TEST_SUITE_P(Colours, PixelPair,
                         ::testing::Values(PairCase{RGB(255, 255, 255), RGB(255, 255, 255), 255, 128, 255, 128},
                                           PairCase{RGB(0, 0, 0), RGB(0, 0, 0), 0, 128, 0, 128},
                                           PairCase{RGB(255, 0, 0), RGB(255, 0, 0), 73, 92, 73, 219},
                                           PairCase{RGB(0, 255, 0), RGB(0, 255, 0), 150, 54, 145, 54},
                                           PairCase{RGB(0, 0, 255), RGB(0, 0, 255), 35, 237, 35, 110},
                                           PairCase{RGB(255, 255, 255), RGB(0, 0, 0), 255, 128, 0, 128},
                                           PairCase{RGB(0, 0, 255), RGB(255, 0, 0), 35, 237, 73, 219}));

TEST(PixelPairOrder, Yuy2AndUyvyPlaceTheSameValuesDifferently) {
  // Four different values, so any two bytes that change places are noticed.
  const overlay::YuvPair p{1, 2, 3, 4};
  uint8_t yuy2[4], uyvy[4];
  overlay::StorePixelPair(p, YuvOrder::Yuy2, yuy2);
  overlay::StorePixelPair(p, YuvOrder::Uyvy, uyvy);
  EXPECT_EQ(std::vector<uint8_t>(yuy2, yuy2 + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint8_t>(uyvy, uyvy + 4), (std::vector<uint8_t>{2, 1, 4, 3}));
}

TEST(ConvertPicture, OddWidthPairsTheLastPixelOnlyWhenTheLineHasRoom) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 3, 1);
  HGDIOBJ old = SelectObject(dc, bm);
  for (int x = 0; x < 3; ++x) SetPixel(dc, x, 0, RGB(255, 255, 255));
  // Three pixels need 6 bytes, but a pair takes 4. A pitch of 8 has room for a second pair holding
  // the last pixel; a pitch of 6 does not, so its last two bytes must keep 0xEE.
  std::vector<uint8_t> roomy(8, 0xEE), tight(6, 0xEE);
  overlay::ConvertPicture(dc, 3, 1, YuvOrder::Yuy2, roomy.data(), 8);
  overlay::ConvertPicture(dc, 3, 1, YuvOrder::Yuy2, tight.data(), 6);
  EXPECT_EQ(roomy, (std::vector<uint8_t>{255, 128, 255, 128, 255, 128, 255, 128}));
  EXPECT_EQ(tight, (std::vector<uint8_t>{255, 128, 255, 128, 0xEE, 0xEE}));
  // The bitmap must leave the DC before it is deleted, since GDI does not delete a bitmap that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

}  // namespace
