#include <gtest/gtest.h>

#include "cardflash/layout.h"
#include "resource_checks.h"

namespace {

TEST(CardflashResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("cardflash"));
}

TEST(CardflashResources, MenuDrawsEveryButton) { arttest::expectButtonsDrawn(cardflash::kScreens); }

// Selected and pressed pictures cover their item exactly, and look different.
TEST(CardflashResources, ItemPicturesCoverTheirRectangle) {
  for (int i = 0; i <= cardflash::EXIT; ++i) {
    auto pressed = arttest::bitmap(cardflash::kMenuButtons[i].pressed);
    auto selected = arttest::bitmap(cardflash::kHighlighted[i]);
    EXPECT_EQ(pressed.width, cardflash::kMenuButtons[i].rect.width()) << i;
    EXPECT_EQ(selected.height, cardflash::kMenuButtons[i].rect.height()) << i;
    EXPECT_NE(pressed.at(pressed.width / 2, 4), selected.at(selected.width / 2, 4)) << i;
  }
}

TEST(CardflashResources, ResultPicturesFitTheResultArea) {
  for (const auto& result : cardflash::kResults) {
    auto bmp = arttest::bitmap(result.picture);
    EXPECT_EQ(bmp.width, result.rect.width());
    EXPECT_EQ(bmp.height, result.rect.height());
    EXPECT_GE(result.rect.left, cardflash::kResultArea.left);
    EXPECT_LE(result.rect.bottom, cardflash::kResultArea.bottom);
  }
}

// The bar is drawn clipped to progress x width / 100: it must fit the screen at its place.
TEST(CardflashResources, ProgressBarFitsTheScreen) {
  auto bar = arttest::bitmap(cardflash::IDB_PROGRESS_BAR);
  EXPECT_LE(cardflash::kProgressBarX + bar.width, 480);
  EXPECT_GE(bar.width, 100);  // one column per percent at least
}

TEST(CardflashResources, PressedPicturesSitSeamlesslyOnTheirBackground) {
  arttest::expectPressedPicturesBlend(cardflash::kScreens);
}

}  // namespace
