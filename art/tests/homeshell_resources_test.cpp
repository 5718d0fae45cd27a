/*
 * Checks the home program's embedded pictures against its layout tables. Generic checks on the
 * resource list, the drawn buttons and the pressed pictures go through the shared helpers; the
 * tests written out here compare table entries with picture sizes and measure brightness.
 */
#include <gtest/gtest.h>

#include "homeshell/layout.h"
#include "resource_checks.h"

namespace {

TEST(ZelHomeResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("ZelHome"));
}

TEST(ZelHomeResources, BackgroundsDrawEveryButtonOfTheirScreen) { arttest::expectButtonsDrawn(homeshell::kScreens); }

TEST(ZelHomeResources, EveryPressedPictureOfTheTablesExists) {
  for (const auto& screen : homeshell::kScreens)
    for (const auto& button : screen.buttons) {
      // Buttons without a pressed picture carry this marker, which must not be looked up as an id.
      if (button.pressed == art::kNoPicture) continue;
      EXPECT_NE(arttest::findEntry(CE_RES_BITMAP, button.pressed), nullptr) << button.pressed;
    }
}

// The highlighted pictures sit on the same place as the label drawn on the background.
TEST(ZelHomeResources, RowHighlightsHaveTheSizeOfTheirLabel) {
  // Converting each table to a span gives the braced list a single element type, even where the
  // tables differ in length.
  for (auto rows : {std::span<const homeshell::RowLabel>(homeshell::kSound1Rows),
                    std::span<const homeshell::RowLabel>(homeshell::kSound2Rows),
                    std::span<const homeshell::RowLabel>(homeshell::kSound3Rows),
                    std::span<const homeshell::RowLabel>(homeshell::kRds1Rows),
                    std::span<const homeshell::RowLabel>(homeshell::kRds2Rows)})
    for (const auto& row : rows) {
      auto bmp = arttest::bitmap(row.highlighted);
      EXPECT_EQ(bmp.width, row.rect.width()) << row.highlighted;
      EXPECT_EQ(bmp.height, row.rect.height()) << row.highlighted;
    }
}

// Black numbers are drawn over the bars: the bars must stay light enough to read them.
TEST(ZelHomeResources, BarsCarryBlackNumbersLegibly) {
  for (int id : {homeshell::IDB_TA_BAR, homeshell::IDB_LEVEL_BAR}) {
    auto bmp = arttest::bitmap(id);
    // Samples every eighth pixel along the middle row.
    for (int x = 0; x < bmp.width; x += 8) {
      art::Rgb c = bmp.at(x, bmp.height / 2);
      // Weighted brightness, in which green counts most: pure green gives about 150 and passes,
      // pure red about 76 and fails.
      EXPECT_GT(0.3 * c.r + 0.59 * c.g + 0.11 * c.b, 100.0) << "bar " << id << " at " << x;
    }
  }
}

TEST(ZelHomeResources, PressedPicturesSitSeamlesslyOnTheirBackground) {
  arttest::expectPressedPicturesBlend(homeshell::kScreens);
}

}  // namespace
