/*
 * Pins two code-to-level tables, one for tone and one for balance, with the fader level checked as
 * the negated balance level for the same code.
 */
#include "level_maps.h"

#include <gtest/gtest.h>

namespace {

struct LevelCase {
  uint8_t code;
  int level;
};

class ToneMap : public ::testing::TestWithParam<LevelCase> {};
TEST_P(ToneMap, CodeToLevel) { EXPECT_EQ(ToneLevelFromCode(GetParam().code), GetParam().level); }
// Codes 0 to 10 give 2 * code - 10, so 7 gives 4; 11 and 0xFF fall back to 0.
INSTANTIATE_TEST_SUITE_P(A, ToneMap,
                         ::testing::Values(LevelCase{0, -10}, LevelCase{1, -8}, LevelCase{2, -6}, LevelCase{3, -4},
                                           LevelCase{4, -2}, LevelCase{5, 0}, LevelCase{6, 2}, LevelCase{7, 4},
                                           LevelCase{8, 6}, LevelCase{9, 8}, LevelCase{10, 10}, LevelCase{11, 0},
                                           LevelCase{0xFF, 0}));

class BalanceMap : public ::testing::TestWithParam<LevelCase> {};
TEST_P(BalanceMap, CodeToLevelAndFaderIsInverted) {
  EXPECT_EQ(BalanceLevelFromCode(GetParam().code), GetParam().level);
  EXPECT_EQ(FaderLevelFromCode(GetParam().code), -GetParam().level);
}
// A low nibble alone counts up and a high nibble alone counts down: 1 and 4 stand for themselves,
// even values n from 6 to 14 give n / 2 + 2, so 0x0A gives 7, and 15 gives 10. With a 5, or with
// both nibbles set, the level is 0.
INSTANTIATE_TEST_SUITE_P(B, BalanceMap,
                         ::testing::Values(LevelCase{0x00, 0}, LevelCase{0x01, 1}, LevelCase{0x04, 4},
                                           LevelCase{0x05, 0}, LevelCase{0x06, 5}, LevelCase{0x08, 6},
                                           LevelCase{0x0A, 7}, LevelCase{0x0C, 8}, LevelCase{0x0E, 9},
                                           LevelCase{0x0F, 10}, LevelCase{0x10, -1}, LevelCase{0x30, -3},
                                           LevelCase{0x35, 0}, LevelCase{0x40, -4}, LevelCase{0x50, 0},
                                           LevelCase{0x60, -5}, LevelCase{0x80, -6}, LevelCase{0xA0, -7},
                                           LevelCase{0xC0, -8}, LevelCase{0xE0, -9}, LevelCase{0xF0, -10},
                                           LevelCase{0xFF, 0}));

}  // namespace
