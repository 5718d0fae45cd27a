/*
 * Checks how a band and channel number become the frequency text, band name and unit on the
 * screen. ApplyBandNameRule first writes the band name and AM rule into a TunerMirror, and
 * ChannelFrequency then reads that rule, so the frequency test calls them in that order. Two
 * tables of cases drive the parameterized tests, one for frequencies and one for names and rules.
 * Two plain tests cover an unknown rule and the units.
 */
#include "frequency.h"

#include <gtest/gtest.h>

namespace {

struct FrequencyCase {
  const char* name;
  int band;
  int channel;
  bool halfStep;
  bool oirt;
  int fine;
  bool mw;
  bool lw;
  int area;
  const char* shown;  // formatted as the screen shows it
};

class FrequencyRule : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyRule, ChannelGivesTheFrequencyShown) {
  const FrequencyCase& c = GetParam();
  TunerMirror mirror;
  mirror.m_bOirt = c.oirt;
  mirror.m_nFine = static_cast<uint8_t>(c.fine);
  mirror.m_bMwAvail = c.mw;
  mirror.m_bLwAvail = c.lw;
  mirror.m_nArea = c.area;
  ApplyBandNameRule(c.band, mirror);
  // Starts as true, so the check below passes only if ChannelFrequency clears the flag itself on
  // success.
  bool error = true;
  const double f = ChannelFrequency(mirror, c.band, c.channel, c.halfStep, &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(FormatFrequency(c.band, f), c.shown);
}

// FM starts at 87.50 and adds 0.1 MHz per channel: 205 gives 108.00, and a half step adds 0.05. In
// the AM slots the area sets both start and step: channel 10 is 522 + 10 * 9 = 612 in area 0 but
// 530 + 10 * 10 = 630 in area 1. LW moves 1 kHz per channel, 153 at channel 9 and 198 at 54.
INSTANTIATE_TEST_SUITE_P(
    Bands, FrequencyRule,
    ::testing::Values(FrequencyCase{"FmBottom", 0, 0, false, false, 0, true, true, 0, "87.50"},
                      FrequencyCase{"FmTop", 1, 205, false, false, 0, true, true, 0, "108.00"},
                      FrequencyCase{"FmHalfStep", 0, 0, true, false, 0, true, true, 0, "87.55"},
                      FrequencyCase{"Oirt", 2, 20, false, true, 3, true, true, 0, "66.03"},
                      FrequencyCase{"OirtFlagOnlyInFm3", 1, 20, false, true, 3, true, true, 0, "89.50"},
                      FrequencyCase{"MwArea0", 3, 0, false, false, 0, true, true, 0, "522"},
                      FrequencyCase{"AmArea1", 3, 0, false, false, 0, true, true, 1, "530"},
                      FrequencyCase{"AmArea2", 4, 0, false, false, 0, true, true, 2, "531"},
                      FrequencyCase{"AmArea3", 3, 0, false, false, 0, true, true, 3, "520"},
                      FrequencyCase{"AmArea7", 3, 0, false, false, 0, true, true, 7, "522"},
                      FrequencyCase{"MwStep", 3, 10, false, false, 0, true, true, 0, "612"},
                      FrequencyCase{"AmArea1Step", 3, 10, false, false, 0, true, true, 1, "630"},
                      FrequencyCase{"Lw", 5, 54, false, false, 0, true, true, 0, "198"},
                      FrequencyCase{"LwInTheAmSlot", 3, 9, false, false, 0, false, true, 0, "153"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BandNameCase {
  const char* name;
  int band;
  bool mw;
  bool lw;
  int area;
  const char* bandName;
  int rule;
};

class BandNameRule : public ::testing::TestWithParam<BandNameCase> {};

TEST_P(BandNameRule, NamesTheBandAndPicksTheRule) {
  const BandNameCase& c = GetParam();
  TunerMirror mirror;
  // Name and rule are seeded so that an untouched field shows: FM cases change the name but leave
  // the rule, and an AM slot with neither MW nor LW leaves both.
  mirror.m_strBandName = "previous";
  mirror.m_nAmRule = AM_RULE_LW;
  mirror.m_bMwAvail = c.mw;
  mirror.m_bLwAvail = c.lw;
  mirror.m_nArea = c.area;
  ApplyBandNameRule(c.band, mirror);
  EXPECT_EQ(mirror.m_strBandName, c.bandName);
  EXPECT_EQ(mirror.m_nAmRule, c.rule);
}

// With MW available, area 0 names the slots MW1 and MW2, while areas 1 and 3 name them AM1 and
// AM2. LW takes slot 3 when MW is missing.
INSTANTIATE_TEST_SUITE_P(
    Configurations, BandNameRule,
    ::testing::Values(BandNameCase{"Fm1", 0, false, false, 0, "FM1", AM_RULE_LW},
                      BandNameCase{"Fm3", 2, true, true, 1, "FM3", AM_RULE_LW},
                      BandNameCase{"Mw1", 3, true, true, 0, "MW1", AM_RULE_MW},
                      BandNameCase{"Mw2", 4, true, false, 0, "MW2", AM_RULE_MW},
                      BandNameCase{"Am1", 3, true, false, 1, "AM1", AM_RULE_AM},
                      BandNameCase{"Am2", 4, true, true, 3, "AM2", AM_RULE_AM},
                      BandNameCase{"LwWithoutMw", 3, false, true, 0, "LW", AM_RULE_LW},
                      BandNameCase{"NeitherKeepsNameAndRule", 3, false, false, 1, "previous", AM_RULE_LW},
                      BandNameCase{"NeitherKeepsInAm2", 4, false, false, 0, "previous", AM_RULE_LW},
                      BandNameCase{"Band5AlwaysLw", 5, false, false, 2, "LW", AM_RULE_LW}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrequencyRule, AnUnknownAmRuleReportsAndGivesZero) {
  TunerMirror mirror;
  // Set by hand, without ApplyBandNameRule, to reach a rule value that ChannelFrequency does not
  // know.
  mirror.m_nAmRule = 3;
  bool error = false;
  EXPECT_EQ(ChannelFrequency(mirror, 3, 10, false, &error), 0.0);
  EXPECT_TRUE(error);
}

TEST(FrequencyRule, UnitsFollowTheBand) {
  EXPECT_STREQ(FrequencyUnit(2), "MHz");
  EXPECT_STREQ(FrequencyUnit(3), "KHz");
  EXPECT_STREQ(FrequencyUnit(5), "KHz");
}

}  // namespace
