/*
 * Pins down which civil times are valid, that epoch milliseconds survive a round trip, and which
 * ISO texts parse.
 */
#include <gtest/gtest.h>

#include "proto/civil_time.h"

namespace zel::proto {
namespace {

TEST(CivilTime, ImpossibleDatesAreRefused) {
  struct Case {
    CivilTime t;
    bool valid;
  };
  // Each refused row breaks one limit. The 29 February rows cover the leap rule: 2028 divides by
  // 4, 1900 by 100 but not 400, 2000 by 400.
  const Case cases[] = {
      {{2026, 4, 31, 0, 0, 0, 0}, false},   {{2026, 4, 30, 0, 0, 0, 0}, true},       {{2026, 2, 29, 0, 0, 0, 0}, false},
      {{2028, 2, 29, 0, 0, 0, 0}, true},    {{1900, 2, 29, 0, 0, 0, 0}, false},      {{2000, 2, 29, 0, 0, 0, 0}, true},
      {{2026, 1, 0, 0, 0, 0, 0}, false},    {{2026, 13, 1, 0, 0, 0, 0}, false},      {{2026, 0, 1, 0, 0, 0, 0}, false},
      {{2026, 1, 1, 24, 0, 0, 0}, false},   {{2026, 1, 1, 23, 60, 0, 0}, false},     {{2026, 1, 1, 0, 0, 60, 0}, false},
      {{2026, 1, 1, 0, 0, 0, 1000}, false}, {{2026, 12, 31, 23, 59, 59, 999}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isValidCivilTime(c.t), c.valid) << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour;
}

TEST(CivilTime, EpochRoundTripKeepsEveryField) {
  // The epoch, a leap day, the last millisecond of a day (20818 * 86400000 - 1) and one day before
  // 1970, where the count is negative.
  for (int64_t ms : {int64_t{0}, int64_t{951782400000}, int64_t{1798675199999}, int64_t{-86400000}}) {
    CivilTime t = fromEpochMs(ms);
    EXPECT_EQ(toEpochMs(t), ms);
  }
  CivilTime leap = fromEpochMs(951782400000);  // 2000-02-29
  EXPECT_EQ(leap.year, 2000);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  EXPECT_EQ(leap.dayOfWeek, 2);  // a Tuesday
  // 1 January 1970 was a Thursday, so days count from Sunday as 0.
  EXPECT_EQ(fromEpochMs(0).dayOfWeek, 4);
}

TEST(CivilTime, IsoTextIsStrict) {
  EXPECT_TRUE(parseIsoTime("2026-12-18T14:30:00"));
  // Well formed but an impossible date; the refusals below it fail on form alone.
  EXPECT_FALSE(parseIsoTime("2026-04-31T10:00:00"));
  EXPECT_FALSE(parseIsoTime("2026-12-18 14:30:00"));
  EXPECT_FALSE(parseIsoTime("2026-12-18T14:30:00Z"));
  EXPECT_FALSE(parseIsoTime("2026-1-8T14:30:00"));
  EXPECT_EQ(formatIsoTime(*parseIsoTime("2028-02-29T23:59:30")), "2028-02-29T23:59:30");
}

}  // namespace
}  // namespace zel::proto
