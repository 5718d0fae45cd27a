#include <gtest/gtest.h>

#include "calendar/layout.h"
#include "resource_checks.h"

namespace {

using namespace calendar;

TEST(ZelAlmanacResources, EveryListedResourceIsEmbeddedAtItsSize) {
  arttest::expectListedResources(arttest::dataFile("ZelAlmanac"));
}

TEST(ZelAlmanacResources, BackgroundDrawsEveryTouchArea) { arttest::expectButtonsDrawn(kScreens); }

// Every day cell of every style: the cell's corners are its style's key colour exactly
// (they turn transparent), the digits are drawn, and the key colours of the other styles
// appear nowhere (they would be opaque specks of near-blue).
TEST(ZelAlmanacResources, DayCellsUseTheirKeyColourExactly) {
  const DayStyle styles[] = {kWeekdayStyle, kSundayStyle, kSaturdayStyle, kTodayStyle};
  for (const DayStyle& style : styles)
    for (int d = 1; d <= 31; ++d) {
      SCOPED_TRACE("picture " + std::to_string(style.base + d));
      auto cell = arttest::bitmap(style.base + d);
      int keyed = 0, other = 0;
      for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x) {
          art::Rgb c = cell.at(x, y);
          if (c == style.key)
            ++keyed;
          else if (c == kWeekdayStyle.key || c == kSaturdayStyle.key || c == kTodayStyle.key)
            ++other;
        }
      EXPECT_EQ(cell.at(0, 0), style.key);
      EXPECT_EQ(cell.at(cell.width - 1, cell.height - 1), style.key);
      EXPECT_EQ(other, 0);
      EXPECT_LT(keyed, cell.width * cell.height - 15) << "no digits";
    }
}

// The day grid's cells, the year digits and the month pictures fit the screen at their
// places and do not cover the touch areas beside them.
TEST(ZelAlmanacResources, GridAndPicturesStayInTheirPlaces) {
  for (int weekday = 1; weekday <= 7; ++weekday)
    for (int row = 0; row < kGridRows; ++row) {
      int x = kGridX + kColumnPitch * weekday, y = kGridY + kRowPitch * row;
      EXPECT_LE(x + kCellWidth, 480);
      EXPECT_LE(y + kCellHeight, 272);
    }
  auto month = arttest::bitmap(kFirstMonthPicture);
  EXPECT_EQ(month.width, kCalendarButtons[AREA_MONTH_PICTURE].rect.width());
  EXPECT_EQ(month.height, kCalendarButtons[AREA_MONTH_PICTURE].rect.height());
  EXPECT_LE(kYearX + 4 * kYearPitch, kCalendarButtons[AREA_YEAR_NEXT].rect.left);
}

TEST(ZelAlmanacResources, PressedPicturesSitSeamlesslyOnTheirBackground) {
  arttest::expectPressedPicturesBlend(calendar::kScreens);
}

}  // namespace
