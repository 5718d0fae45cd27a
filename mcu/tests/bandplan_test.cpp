/*
 * Checks BandPlan as plain arithmetic, without a model: a plan is built from an area and flags,
 * then asked for frequencies, tunings, the next band and its configuration byte. The raster table
 * runs through both conversions, so an error in one direction cannot hide behind the other.
 * Separate tests cover refused frequencies and band names.
 */
#include <gtest/gtest.h>

#include "mcu/bandplan.h"

namespace zel::mcu {
namespace {

struct Raster {
  uint8_t area;
  BandFlags flags;
  Band band;
  Tuning tuning;
  double frequency;
};

class Rasters : public ::testing::TestWithParam<Raster> {};

TEST_P(Rasters, ConvertBothWays) {
  const Raster& r = GetParam();
  const BandPlan plan(r.area, r.flags);
  EXPECT_NEAR(plan.frequency(r.band, r.tuning), r.frequency, 1e-9);
  const auto back = plan.tuningFor(r.band, r.frequency);
  // Stops the test here, since `back` is dereferenced below.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channel, r.tuning.channel);
  EXPECT_EQ(back->fine, r.tuning.fine);
}

constexpr BandFlags kAll{true, true, false};
constexpr BandFlags kOirt{true, true, true};

// In area 0, FM channel 205 is 87.5 + 205 × 0.1 = 108.0. The OIRT row is the one with a fine part
// other than 0, so it shows that this part survives the way back.
INSTANTIATE_TEST_SUITE_P(
    Areas, Rasters,
    ::testing::Values(Raster{0, kAll, Band::FM1, {0, 0}, 87.5}, Raster{0, kAll, Band::FM2, {205, 0}, 108.0},
                      Raster{0, kOirt, Band::FM3, {20, 3}, 66.03}, Raster{0, kAll, Band::AM1, {0, 0}, 522},
                      Raster{1, kAll, Band::AM1, {0, 0}, 530}, Raster{2, kAll, Band::AM2, {0, 0}, 531},
                      Raster{3, kAll, Band::AM1, {10, 0}, 620}, Raster{0, kAll, Band::LW, {9, 0}, 153},
                      Raster{1, kAll, Band::FM1, {2, 0}, 87.7}));

TEST(BandPlan, RefusesFrequenciesOffTheRaster) {
  const BandPlan europe(0, kAll), usa(1, kAll);
  EXPECT_FALSE(europe.tuningFor(Band::FM1, 108.1));
  EXPECT_FALSE(europe.tuningFor(Band::AM1, 530));
  EXPECT_FALSE(usa.tuningFor(Band::FM1, 87.6)) << "odd tenths only";
  EXPECT_FALSE(europe.tuningFor(Band::LW, 150));
}

// The configuration byte is the area shifted by four plus 0x08, 0x04 and 0x02 for the flags in
// order: area 1 with all three gives 0x1E.
TEST(BandPlan, BandKeySkipsMissingBands) {
  const BandPlan noAm(0, {false, true, false}), fmOnly(0, {false, false, false});
  EXPECT_EQ(noAm.next(Band::FM3), Band::LW);
  EXPECT_EQ(fmOnly.next(Band::FM3), Band::FM1);
  EXPECT_EQ(BandPlan(0, kAll).next(Band::LW), Band::FM1);
  EXPECT_EQ(noAm.configByte(), 0x04);
  EXPECT_EQ(BandPlan(1, kOirt).configByte(), 0x1E);
}

TEST(BandPlan, NamesFollowTheArea) {
  EXPECT_EQ(bandName(Band::AM1, BandPlan(0, kAll)), "MW1");
  EXPECT_EQ(bandName(Band::AM2, BandPlan(1, kAll)), "AM2");
  EXPECT_EQ(parseBand("mw1"), Band::AM1);
  EXPECT_FALSE(parseBand("FM4"));
}

}  // namespace
}  // namespace zel::mcu
