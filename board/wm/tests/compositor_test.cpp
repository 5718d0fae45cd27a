/*
 * Builds small scenes by hand, composes them into a 480 x 272 frame and compares single pixels
 * with values worked out in advance. The scenes only borrow their pixels, so each surface and
 * overlay buffer must outlive the compose call. A last test sends a picture through the PNG writer
 * and reader.
 */
#include "wm/compositor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "wm/png_file.h"

namespace zel::wm {
namespace {

struct Surface {
  // One solid colour, so any pixel read back tells which layer it came from.
  Surface(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  PixelView view() const { return {pixels.data(), width, height, width}; }
  int width, height;
  std::vector<uint32_t> pixels;
};

uint32_t at(const Compositor& c, int x, int y) { return c.frame()[static_cast<size_t>(y) * c.width() + x]; }

TEST(Compositor, WindowsBottomToTopThenOverlaysThenBoxes) {
  Compositor c(480, 272);
  Surface shell(480, 272, 0x112233), popup(100, 50, 0x445566), box(20, 20, 0xFFFFFF);
  std::vector<uint8_t> overlay(40 * 10 * 2, 0);
  // Pixels are little-endian: bytes 00 F8 make 0xF800, with all five red bits set.
  for (size_t i = 0; i < overlay.size(); i += 2) overlay[i + 1] = 0xF8;  // pure red in 5-6-5
  Scene s;
  s.windows = {{{0, 0, 480, 272}, shell.view(), {}}, {{10, 10, 110, 60}, popup.view(), {}}};
  s.overlays.push_back({PixelFormat::Rgb565, overlay.data(), 40, 10, 80, {0, 0, 40, 10}, {50, 20, 90, 30}, false, 0});
  s.boxes = {{{300, 200, 320, 220}, box.view(), {}}};
  c.compose(s);
  EXPECT_EQ(at(c, 0, 0), 0x112233u);
  EXPECT_EQ(at(c, 10, 10), 0x445566u);
  // Right edges are exclusive: the popup ends before x = 110, so the shell shows there.
  EXPECT_EQ(at(c, 110, 10), 0x112233u);
  // This point lies inside the popup as well, so red proves that the overlay is above the windows.
  EXPECT_EQ(at(c, 60, 25), 0xFF0000u);
  EXPECT_EQ(at(c, 305, 205), 0xFFFFFFu);
}

// Two pixels, black then white, in each overlay format; with the key on, black shows the window.
struct FormatCase {
  PixelFormat format;
  std::vector<uint8_t> blackWhite;
};

class OverlayFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OverlayFormats, BlackIsTransparentUnderColourKey) {
  const FormatCase& fc = GetParam();
  Compositor c(480, 272);
  Surface shell(480, 272, 0x336699);
  Scene s;
  s.windows = {{{0, 0, 480, 272}, shell.view(), {}}};
  // Two pixels of two bytes each, hence the stride of 4; they are shown unscaled at x = 10 and 11.
  s.overlays.push_back({fc.format, fc.blackWhite.data(), 2, 1, 4, {0, 0, 2, 1}, {10, 10, 12, 11}, true, 0});
  c.compose(s);
  EXPECT_EQ(at(c, 10, 10), 0x336699u);
  EXPECT_EQ(at(c, 11, 10), 0xFFFFFFu);
  // With the key off the same black pixel must cover the window.
  s.overlays[0].colorKey = false;
  c.compose(s);
  EXPECT_EQ(at(c, 10, 10), 0u);
}

// White is 0x7FFF in 5-5-5 and 0xFFFF in 5-6-5. The YUV cases hold luma 0 and 255 with neutral
// chroma 128; Yuy2 puts luma in the even bytes, Uyvy in the odd ones.
INSTANTIATE_TEST_SUITE_P(All, OverlayFormats,
                         ::testing::Values(FormatCase{PixelFormat::Rgb555, {0, 0, 0xFF, 0x7F}},
                                           FormatCase{PixelFormat::Rgb565, {0, 0, 0xFF, 0xFF}},
                                           FormatCase{PixelFormat::Yuy2, {0, 128, 255, 128}},
                                           FormatCase{PixelFormat::Uyvy, {128, 0, 128, 255}}));

TEST(Compositor, OnlyDamagedFramesAreRecomposed) {
  Compositor c(480, 272);
  Scene s;
  // A new compositor counts as damaged, so the first call composes without damage() and the count
  // ends at 2.
  EXPECT_TRUE(c.composeIfDamaged(s));
  EXPECT_FALSE(c.composeIfDamaged(s));
  c.damage();
  EXPECT_TRUE(c.composeIfDamaged(s));
  EXPECT_EQ(c.frameNumber(), 2u);
}

TEST(Compositor, BacklightDimsAndLayerClipsToItsView) {
  Compositor c(480, 272);
  Surface small(10, 10, 0xC8C8C8);
  Scene s;
  // The rectangle runs past the right and bottom of the screen; just 10 x 7 pixels of it are on
  // screen.
  s.windows = {{{470, 265, 490, 285}, small.view(), {}}};
  s.brightnessPercent = 50;
  c.compose(s);
  // 0xC8 is 200, and half of that is 100, or 0x64.
  EXPECT_EQ(at(c, 479, 271), 0x646464u);
  EXPECT_EQ(at(c, 469, 271), 0u);
}

TEST(PngFile, RoundTripsExactPixels) {
  std::vector<uint32_t> px(480 * 272);
  // The multiplier scatters the values over all three channels; the mask clears the top byte,
  // which an RGB file cannot carry.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  auto path = std::filesystem::temp_directory_path() / ("wm_png_" + std::to_string(getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(writePng(path, px.data(), 480, 272, &error)) << error;
  std::vector<uint32_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(readPng(path, &back, &w, &h));
  std::filesystem::remove(path);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 272);
  EXPECT_EQ(back, px);
  // A path in a missing directory must fail, with the path named in the error.
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", px.data(), 480, 272, &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace zel::wm
