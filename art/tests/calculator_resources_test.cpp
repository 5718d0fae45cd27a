#include <gtest/gtest.h>

#include "calculator/layout.h"
#include "resource_checks.h"

namespace {

TEST(ZelAbacusResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("ZelAbacus"));
}

TEST(ZelAbacusResources, KeypadDrawsEveryKey) { arttest::expectButtonsDrawn(calculator::kScreens); }

// The longest display line lies inside the display panel, and the characters carry its
// colour at their corners, so a line of them reads as one.
TEST(ZelAbacusResources, DisplayCharactersSitOnThePanel) {
  using namespace calculator;
  auto bg = arttest::bitmap(IDB_CALC_BG);
  int firstX = kDigitRight - kDigitPitch * kMaxDisplayChars;
  EXPECT_GE(firstX, kDisplayPanel.left);
  for (const auto& c : kDisplayChars) {
    auto bmp = arttest::bitmap(c.picture);
    EXPECT_LE(kDigitRight - kDigitPitch + bmp.width, kDisplayPanel.right);
    EXPECT_EQ(bmp.at(0, 0), bg.at(firstX, kDigitY)) << c.c;
    EXPECT_EQ(bmp.at(bmp.width - 1, bmp.height - 1), bg.at(firstX + bmp.width - 1, kDigitY + bmp.height - 1)) << c.c;
  }
  auto m = arttest::bitmap(IDB_MEMORY_M);
  EXPECT_EQ(m.at(0, 0), bg.at(kMemoryX, kMemoryY));
}

TEST(ZelAbacusResources, PressedPicturesSitSeamlesslyOnTheirBackground) {
  arttest::expectPressedPicturesBlend(calculator::kScreens);
}

}  // namespace
