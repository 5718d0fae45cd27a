#include "skin/hit_test.h"

#include <gtest/gtest.h>

namespace {

// Two buttons sharing the edge x = 100, a third overlapping the first, one without picture.
constexpr art::Button kTable[] = {
    {{0, 0, 100, 50}, 10},
    {{100, 0, 200, 50}, 11},
    {{50, 0, 150, 50}, 12},
    {{0, 60, 40, 80}, art::kNoPicture},
};

struct HitCase {
  POINT point;
  int expected;
};

class HitTestTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestTable, FirstContainingRectangleWins) {
  EXPECT_EQ(skin::HitTest(kTable, GetParam().point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, HitTestTable,
                         ::testing::Values(HitCase{{0, 0}, 0},     // top-left corner is inside
                                           HitCase{{99, 49}, 0},   // last pixel inside
                                           HitCase{{100, 10}, 1},  // shared edge: left edge of 1
                                           HitCase{{199, 10}, 1}, HitCase{{200, 10}, -1},  // right edge is outside
                                           HitCase{{10, 50}, -1},                          // bottom edge is outside
                                           HitCase{{60, 10}, 0},                           // overlap: lower index
                                           HitCase{{120, 10}, 1}, HitCase{{39, 79}, 3}, HitCase{{-1, 0}, -1}));

TEST(HitTest, SkippedIndicesAreNeverHit) {
  EXPECT_EQ(skin::HitTest(kTable, {60, 10}, {0}), 2);
  EXPECT_EQ(skin::HitTest(kTable, {60, 10}, {0, 2}), -1);
  EXPECT_EQ(skin::HitTest({}, {0, 0}), -1);
}

TEST(PressButton, PictureAtTheRectanglesTopLeft) {
  auto pressed = skin::PressButton(kTable, 1);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->bitmap, 11);
  EXPECT_EQ(pressed->at.x, 100);
  EXPECT_EQ(pressed->at.y, 0);
  EXPECT_FALSE(skin::PressButton(kTable, 3));  // no picture
  EXPECT_FALSE(skin::PressButton(kTable, 4));
  EXPECT_FALSE(skin::PressButton(kTable, -1));
}

}  // namespace
