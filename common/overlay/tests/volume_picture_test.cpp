// The volume box: bar width and number colour from the stored volume.
#include <gtest/gtest.h>

#include "overlay_fixture.h"

namespace overlay_test {
namespace {

constexpr int kVolumeItem = 20;
constexpr int kBarRow = 27;  // the bar's top line, above the number's glyphs
// Pure red through 5-6-5: 255 keeps its top five bits and becomes 0xF8.
constexpr uint32_t kRed = 0xF80000;
constexpr uint32_t kWhite = 0xF8FCF8;  // white through 5-6-5

struct VolumeCase {
  int volume;
  int barWidth;
  COLORREF text;
};

class VolumeBox : public OverlayTest, public ::testing::WithParamInterface<VolumeCase> {
 protected:
  // Pixels of the number rectangle in the given colour.
  int countInNumber(const SurfaceMemory& m, uint32_t colour) {
    int n = 0;
    for (int y = 27; y < 48; ++y)
      for (int x = 11; x < 138; ++x) n += m.rgbAt(x, y) == colour;
    return n;
  }
};

// Checks the two pure functions first, then that the drawn box agrees with them. The volume is set
// before Show because drawing the box uses the stored value.
TEST_P(VolumeBox, BarWidthAndNumberColour) {
  const VolumeCase& c = GetParam();
  EXPECT_EQ(overlay::VolumeBarWidth(c.volume), c.barWidth);
  EXPECT_EQ(overlay::VolumeTextColour(c.volume), c.text);

  display.settings.formats = {Format::Rgb565};
  state.SetVolume(c.volume);
  ASSERT_TRUE(state.Show(kVolumeItem, state.Pictures().volumeBox, 150, 58));
  const SurfaceMemory& m = display.lastOverlay();
  EXPECT_EQ(m.rgbAt(10, kBarRow), kBoxColour);
  // The bar starts at column 11, so width 64 covers columns 11 to 74 and column 75 is box again.
  // With width 0 the last-column check would land on column 10, which belongs to the box, so it is
  // skipped.
  if (c.barWidth > 0) {
    EXPECT_EQ(m.rgbAt(11, kBarRow), kBarColour);
    EXPECT_EQ(m.rgbAt(10 + c.barWidth, kBarRow), kBarColour);
  }
  EXPECT_EQ(m.rgbAt(11 + c.barWidth, kBarRow), kBoxColour);
  EXPECT_EQ(m.rgbAt(11, 27 + 20), kBoxColour) << "the bar is 20 lines high";
  const bool red = c.text == RGB(255, 0, 0);
  // The exact glyph pixels are left open: more than ten in the expected colour prove that a number
  // was drawn, and none may have the other colour.
  EXPECT_GT(countInNumber(m, red ? kRed : kWhite), 10);
  EXPECT_EQ(countInNumber(m, red ? kWhite : kRed), 0);
  EXPECT_TRUE(messageBoxes.empty());
}

// The widths match volume * 128 / 50 rounded down: 26 gives 66.56, hence 66. 25 and 26 lie on
// either side of the change from red to white, and 0 has no bar at all.
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeBox,
                         ::testing::Values(VolumeCase{50, 128, RGB(255, 255, 255)}, VolumeCase{25, 64, RGB(255, 0, 0)},
                                           VolumeCase{26, 66, RGB(255, 255, 255)}, VolumeCase{0, 0, RGB(255, 0, 0)}));

// 63 would scale to 161, wider than the 128-pixel bar picture, and a negative volume would give a
// negative width. Both are held to the ends of the range.
TEST(VolumeBarWidth, StaysInsideTheBarPicture) {
  EXPECT_EQ(overlay::VolumeBarWidth(63), 128);
  EXPECT_EQ(overlay::VolumeBarWidth(-5), 0);
}

TEST_F(OverlayTest, RedrawChangesTheBoxInPlace) {
  display.settings.formats = {Format::Rgb565};
  state.SetVolume(30);
  ASSERT_TRUE(state.Show(kVolumeItem, state.Pictures().volumeBox, 150, 58));
  // This reference stays on the same surface, so the checks after RedrawVolume see what was drawn
  // in place. Volume 30 gives width 76 and volume 31 gives 79, which moves the bar's last column
  // from 86 to 89.
  const SurfaceMemory& m = display.lastOverlay();
  EXPECT_EQ(m.rgbAt(11 + 76, kBarRow), kBoxColour);
  state.SetVolume(31);
  ASSERT_TRUE(state.RedrawVolume());
  EXPECT_EQ(m.rgbAt(11 + 78, kBarRow), kBarColour);
  EXPECT_EQ(m.rgbAt(11 + 79, kBarRow), kBoxColour);
  EXPECT_EQ(display.frontOverlays.size(), 1u) << "no new surface";
  EXPECT_EQ(display.updates.size(), 1u) << "not shown again";
}

TEST_F(OverlayTest, RedrawWithNothingOnScreenFails) {
  // The whole output is compared, so nothing but this one line may be printed.
  std::string out = debugOutputOf([&] { EXPECT_FALSE(state.RedrawVolume()); });
  EXPECT_EQ(out, "LoadImageOntoSurfaceVolume error !\r\n");
}

TEST_F(OverlayTest, YuvVolumeBoxHasOnlyTheBox) {
  display.settings.formats = {Format::Uyvy};
  state.SetVolume(50);
  ASSERT_TRUE(state.Show(kVolumeItem, state.Pictures().volumeBox, 150, 58));
  const SurfaceMemory& m = display.lastOverlay();
  EXPECT_EQ(std::vector<uint8_t>(m.line(kBarRow), m.line(kBarRow) + 300),
            std::vector<uint8_t>(m.line(0), m.line(0) + 300));
}

TEST_F(OverlayTest, VolumeBoxWithoutSurfaceDcPrintsItsLine) {
  display.settings.formats = {Format::Rgb555};
  display.settings.failGetDC = true;
  std::string out = debugOutputOf([&] { state.Show(kVolumeItem, state.Pictures().volumeBox, 150, 58); });
  EXPECT_NE(out.find("LoadImageOntoSurface Error LoadImageOntoSurfaceVolume 01 !\r\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace overlay_test

namespace overlay_test {
namespace {

// A program of its own: the two-colour picture as the bar, item 27 full screen.
POINT ownPlace(int item) { return item == 27 ? POINT{0, 0} : POINT{10, 10}; }

// Runs a second overlay state, with its own pictures and places, on the same fake display as the
// base fixture's state.
class OwnPictures : public OverlayTest {
 protected:
  overlay::OverlayState own{nullptr, services(), overlay::OverlayPictures{126, kTwoColourPicture, ownPlace}};
  // The own state has to release its surfaces first, because the base TearDown expects no live
  // DirectDraw objects on the shared display.
  void TearDown() override {
    own.ClearScreen();
    OverlayTest::TearDown();
  }
};

TEST_F(OwnPictures, VolumeBarAndPlacesComeFromTheProgram) {
  display.settings.formats = {Format::Rgb565};
  // Volume 10 gives a bar 25 pixels wide, which stays inside the 30-pixel left half of the
  // two-colour picture.
  own.SetVolume(10);
  ASSERT_TRUE(own.Show(kVolumeItem, 126, 150, 58));
  EXPECT_EQ(display.lastOverlay().rgbAt(11, kBarRow), kLeftColour);
  EXPECT_EQ(display.updates.back().dest->left, 10) << "item 20 is where this program puts it";
  own.ClearScreen();
  ASSERT_TRUE(own.Show(27, kTwoColourPicture, 60, 22));
  EXPECT_EQ(display.updates.back().dest->left, 0);
  EXPECT_EQ(display.updates.back().dest->top, 0);
}

TEST_F(OwnPictures, DrawingOntoTheOverlayNeedsAnRgbPictureOnScreen) {
  auto paintRed = [](HDC dc) {
    RECT r{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
  };
  EXPECT_FALSE(own.DrawOnOverlay(paintRed)) << "nothing is shown";
  display.settings.formats = {Format::Rgb565};
  ASSERT_TRUE(own.Show(6, kTwoColourPicture, 60, 22));
  ASSERT_TRUE(own.DrawOnOverlay(paintRed));
  EXPECT_EQ(display.lastOverlay().rgbAt(1, 1), kRed);
  EXPECT_EQ(display.lastOverlay().rgbAt(5, 1), kLeftColour);
  own.ClearScreen();
  // The format is chosen when a surface is made, so the change takes effect with the next Show.
  // The picture is then on screen, yet drawing is refused because the surface is YUV.
  display.settings.formats = {Format::Yuy2};
  ASSERT_TRUE(own.Show(6, kTwoColourPicture, 60, 22));
  EXPECT_FALSE(own.DrawOnOverlay(paintRed));
}

}  // namespace
}  // namespace overlay_test
