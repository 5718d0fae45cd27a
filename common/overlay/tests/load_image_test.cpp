// Pictures onto RGB and YUV overlay surfaces.
#include <gtest/gtest.h>

#include "overlay_fixture.h"

namespace overlay_test {
namespace {

constexpr int kItem = 23;

// Copies the full pitch, padding included, so a comparison also shows writes beyond the last
// pixel.
std::vector<uint8_t> lineBytes(const SurfaceMemory& m, int y) { return {m.line(y), m.line(y) + m.pitch}; }

struct YuvCase {
  Format format;
  std::vector<uint8_t> whiteThenBlack, blackThenWhite;
};

class YuvSurface : public OverlayTest, public ::testing::WithParamInterface<YuvCase> {};

// The picture's two lines are mirror images, white pair first and then black pair first, so
// swapped lines or pairs change the result. The pitch is 4 pixels * 2 bytes + 6 extra = 14.
TEST_P(YuvSurface, ConvertsEachPairAndLeavesThePitchPaddingAlone) {
  display.settings.formats = {GetParam().format};
  display.settings.extraPitchBytes = 6;
  ASSERT_TRUE(state.Show(kItem, kPairsPicture, 4, 2));
  const SurfaceMemory& m = display.lastOverlay();
  ASSERT_EQ(m.pitch, 14);
  std::vector<uint8_t> first = GetParam().whiteThenBlack, second = GetParam().blackThenWhite;
  // The six bytes after the picture must still hold the 0xEE they started with, so the conversion
  // has to stop at the picture's width and not fill the pitch.
  first.insert(first.end(), 6, 0xEE);
  second.insert(second.end(), 6, 0xEE);
  EXPECT_EQ(lineBytes(m, 0), first);
  EXPECT_EQ(lineBytes(m, 1), second);
}

INSTANTIATE_TEST_SUITE_P(
    ByteOrders, YuvSurface,
    ::testing::Values(YuvCase{Format::Yuy2, {255, 128, 255, 128, 0, 128, 0, 128}, {0, 128, 0, 128, 255, 128, 255, 128}},
                      YuvCase{
                          Format::Uyvy, {128, 255, 128, 255, 128, 0, 128, 0}, {128, 0, 128, 0, 128, 255, 128, 255}}));

TEST_F(OverlayTest, Rgb565OverlayGetsThePictureUnchanged) {
  display.settings.formats = {Format::Rgb565};
  ASSERT_TRUE(state.Show(kItem, kTwoColourPicture, 60, 22));
  const SurfaceMemory& m = display.lastOverlay();
  ASSERT_EQ(m.format, Format::Rgb565);
  // Samples the first and last lines, both outer columns, and columns 29 and 30, where the colour
  // changes, so a shift by one pixel is noticed.
  for (int y : {0, 21})
    for (int x : {0, 29, 30, 59}) EXPECT_EQ(m.rgbAt(x, y), x < 30 ? kLeftColour : kRightColour) << x << "," << y;
}

TEST_F(OverlayTest, YuvConversionFailurePrintsItsLine) {
  display.settings.formats = {Format::Yuy2};
  display.settings.flippingChains = false;
  // The single failing Lock hits the picture conversion. Show still returns true, so the debug
  // line is what tells of the failure.
  display.settings.lockFailures = 1;
  std::string out = debugOutputOf([&] { EXPECT_TRUE(state.Show(kItem, kPairsPicture, 4, 2)); });
  EXPECT_NE(out.find("LoadImageOntoSurface Error 00 !\r\n"), std::string::npos) << out;
}

TEST_F(OverlayTest, MissingPictureIsReportedAndTheSurfaceStillShown) {
  std::string out = debugOutputOf([&] { EXPECT_TRUE(state.Show(kItem, kMissingPicture, 4, 2)); });
  EXPECT_NE(out.find("AreOverlaysSupported Error 1!\r\n"), std::string::npos) << out;
  EXPECT_TRUE(state.Displayed());
}

// The front surface refuses the picture: the back buffers take id, id + 1, ...
TEST_F(OverlayTest, BackBuffersTakeConsecutivePicturesWhenTheFrontFails) {
  display.settings.formats = {Format::Yuy2};
  // A YUV picture is written through Lock, so one failure leaves the front surface without its
  // picture while the back buffers' later locks succeed.
  display.settings.lockFailures = 1;
  ASSERT_TRUE(state.Show(kItem, kChainFirst, 4, 1));
  // Index 0 is the front surface, 1 and 2 are its back buffers. The first back buffer gets the
  // white picture 150, the second the black picture 151.
  ASSERT_EQ(display.overlays.size(), 3u);
  EXPECT_EQ(display.overlays[0]->pictureLoads, 0);
  EXPECT_EQ(lineBytes(*display.overlays[1], 0), (std::vector<uint8_t>{255, 128, 255, 128, 255, 128, 255, 128}));
  EXPECT_EQ(lineBytes(*display.overlays[2], 0), (std::vector<uint8_t>{0, 128, 0, 128, 0, 128, 0, 128}));
}

TEST_F(OverlayTest, BackBufferLoadingStopsAtTheFirstMissingPicture) {
  display.settings.formats = {Format::Yuy2};
  display.settings.lockFailures = 1;
  // Starts at 151, the last picture of the chain: the first back buffer loads it, and the second
  // would need 152, which has no resource. Show succeeds all the same.
  ASSERT_TRUE(state.Show(kItem, kChainFirst + 1, 4, 1));
  ASSERT_EQ(display.overlays.size(), 3u);
  EXPECT_EQ(display.overlays[1]->pictureLoads, 1);
  EXPECT_EQ(display.overlays[2]->pictureLoads, 0);
}

}  // namespace
}  // namespace overlay_test
