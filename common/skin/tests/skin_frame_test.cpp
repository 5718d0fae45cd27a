// Composes frames into a memory surface from a resource table of its own.
#include "skin/skin_frame.h"

#include <gtest/gtest.h>

#include "ce/ce.h"
#include "gdi_bmp_builder.h"
#include "skin/skin_bitmap.h"

namespace {

// Written as 0xRRGGBB, whereas RGB() puts red in the low byte; kNavy is therefore compared as
// RGB(0, 0, 0x80) below.
constexpr uint32_t kNavy = 0x000080, kRed = 0xFF0000, kGreen = 0x00FF00;

// All pixels are index 0 into a list of one colour.
std::vector<uint8_t> solid(int width, int height, uint32_t colour) {
  return gdi_test::buildBmp({width, height, 8, 0, {colour}, {}, std::vector<uint32_t>(size_t(width * height), 0)});
}

// A 4 x 2 picture whose columns are red, red, green, green.
std::vector<uint8_t> striped() {
  // The eight values are indices into the two colours, one row of 0, 0, 1, 1 after the other.
  // Equal rows make it irrelevant whether a BMP is stored top-down or bottom-up.
  return gdi_test::buildBmp({4, 2, 8, 0, {kRed, kGreen}, {}, {0, 0, 1, 1, 0, 0, 1, 1}});
}

// Both vectors must be defined before kEntries, which takes their data pointers and sizes; statics
// of one file are initialised in order of definition.
const std::vector<uint8_t> kBackground = solid(480, 272, kNavy);
const std::vector<uint8_t> kStriped = striped();

const CeResourceEntry kEntries[] = {
    {CE_RES_BITMAP, 129, nullptr, nullptr, kBackground.data(), DWORD(kBackground.size())},
    {CE_RES_BITMAP, 132, nullptr, nullptr, kStriped.data(), DWORD(kStriped.size())},
};

}  // namespace

// Placed outside the unnamed namespaces, as a name inside one cannot be linked from another source
// file.
const CeResourceTable ce_program_resources{kEntries, DWORD(std::size(kEntries))};

namespace {

// Gives the frame a memory surface of screen size as its target. It starts out white, a colour
// none of the test pictures has, so pixels not yet drawn can be told apart.
class SkinFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, skin::kScreenWidth, skin::kScreenHeight);
    old = SelectObject(screen, bitmap);
    RECT all{0, 0, skin::kScreenWidth, skin::kScreenHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(screen, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    // The bitmap leaves the DC before it is deleted, as a selected one cannot be.
    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);
  }
  HDC screen = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST(SkinBitmap, SizeComesFromThePicture) {
  skin::SkinBitmap picture = skin::SkinBitmap::Load(nullptr, 132);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Height(), 2);
  // 999 is missing from the resource table, while -1 already fails the range check in Load.
  EXPECT_FALSE(skin::SkinBitmap::Load(nullptr, 999));
  EXPECT_FALSE(skin::SkinBitmap::Load(nullptr, -1));
}

TEST_F(SkinFrameTest, NothingReachesTheWindowBeforePresent) {
  skin::SkinFrame frame(screen, nullptr);
  ASSERT_TRUE(frame.Ready());
  ASSERT_TRUE(frame.DrawPicture(129, 0, 0));
  // The picture is in the back bitmap so far; the target still shows the white from SetUp.
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(255, 255, 255));
  ASSERT_TRUE(frame.Present());
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(0, 0, 0x80));
  EXPECT_EQ(GetPixel(screen, 479, 271), RGB(0, 0, 0x80));
}

TEST_F(SkinFrameTest, PictureKeepsItsOwnSizeAndPartialCutsColumns) {
  skin::SkinFrame frame(screen, nullptr);
  ASSERT_TRUE(frame.DrawPicture(129, 0, 0));
  ASSERT_TRUE(frame.DrawPicture(132, 100, 50));
  // Three of the four columns are copied: 200 and 201 are red, 202 is green, and 203 keeps the
  // background.
  ASSERT_TRUE(frame.DrawPartialPicture(132, 200, 50, 3));
  ASSERT_TRUE(frame.Present());
  EXPECT_EQ(GetPixel(screen, 100, 50), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(screen, 103, 51), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(screen, 104, 50), RGB(0, 0, 0x80));  // right of the picture
  EXPECT_EQ(GetPixel(screen, 100, 52), RGB(0, 0, 0x80));  // below it
  EXPECT_EQ(GetPixel(screen, 202, 51), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(screen, 203, 50), RGB(0, 0, 0x80));  // fourth column cut off
}

// A width from an unchecked value never copies more than the picture has.
TEST_F(SkinFrameTest, PartialCopyIsClippedToThePicture) {
  skin::SkinFrame frame(screen, nullptr);
  ASSERT_TRUE(frame.DrawPicture(129, 0, 0));
  // The smaller of 1000 and 4 is used, so columns 300 to 303 are drawn and 304 stays navy.
  ASSERT_TRUE(frame.DrawPartialPicture(132, 300, 50, 1000));
  // A negative width copies nothing, yet returns true on a ready frame.
  ASSERT_TRUE(frame.DrawPartialPicture(132, 400, 50, -5));
  ASSERT_TRUE(frame.Present());
  EXPECT_EQ(GetPixel(screen, 303, 50), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(screen, 304, 50), RGB(0, 0, 0x80));
  EXPECT_EQ(GetPixel(screen, 400, 50), RGB(0, 0, 0x80));
}

TEST_F(SkinFrameTest, MissingPictureDrawsNothing) {
  skin::SkinFrame frame(screen, nullptr);
  ASSERT_TRUE(frame.DrawPicture(129, 0, 0));
  // The load fails before any blit, so the background drawn earlier survives.
  EXPECT_FALSE(frame.DrawPicture(777, 0, 0));
  ASSERT_TRUE(frame.Present());
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 0, 0x80));
}

TEST_F(SkinFrameTest, TextIsDrawnWithoutBackground) {
  skin::SkinFrame frame(screen, nullptr);
  ASSERT_TRUE(frame.DrawPicture(129, 0, 0));
  frame.DrawText("88", RECT{0, 0, 200, 60}, 40, RGB(255, 255, 0), DT_LEFT | DT_TOP | DT_SINGLELINE);
  ASSERT_TRUE(frame.Present());
  int yellow = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) yellow += GetPixel(screen, x, y) == RGB(255, 255, 0);
  // A loose lower bound, since the exact count depends on the font and smoothed edge pixels of
  // other shades are not counted.
  EXPECT_GT(yellow, 50);
  // Between and around the glyphs the background shows through.
  EXPECT_EQ(GetPixel(screen, 199, 59), RGB(0, 0, 0x80));
  EXPECT_EQ(GetPixel(screen, 0, 59), RGB(0, 0, 0x80));
}

}  // namespace
