/*
 * Feeds clock frames to the shell through OnLinkRecord and checks whether the system clock is set,
 * plus the conversion of day numbers to dates on its own. Frames come from LinkFrame with group 0
 * and sub-type 5, in two forms: one carries the full date and time, the other a day number from
 * which only the date is used. The outcome is read from the fake host: clockSets for the clock,
 * commands for the echo and invalidations for the redraw.
 */
#include "clock_frame.h"

#include "fake_host.h"

namespace {

void expectTime(const SYSTEMTIME& t, int year, int month, int day, int hour, int minute, int second) {
  EXPECT_EQ(t.wYear, year);
  EXPECT_EQ(t.wMonth, month);
  EXPECT_EQ(t.wDay, day);
  EXPECT_EQ(t.wHour, hour);
  EXPECT_EQ(t.wMinute, minute);
  EXPECT_EQ(t.wSecond, second);
}

TEST(ClockFrameTest, ModifiedJulianDaysToDates) {
  struct Case {
    uint32_t mjd;
    int year, month, day;
  };
  // The pair 51603 and 51604 crosses the leap day of 2000, a century year that does have one.
  const Case cases[] = {
      {45218, 1982, 9, 6},  {51544, 2000, 1, 1},  // January: the year correction
      {51603, 2000, 2, 29}, {51604, 2000, 3, 1}, {55524, 2010, 11, 24}, {61392, 2026, 12, 18},
  };
  for (const Case& c : cases) {
    const CivilDate date = DateFromModifiedJulianDay(c.mjd);
    EXPECT_EQ(date.year, c.year) << c.mjd;
    EXPECT_EQ(date.month, c.month) << c.mjd;
    EXPECT_EQ(date.day, c.day) << c.mjd;
  }
}

TEST_F(ShellTest, PlainClockFrameSetsTheSystemClock) {
  // Bit 7 of the hour byte is not part of the hour.
  shell.OnLinkRecord(LinkFrame(0, 5, {0x8A, 25, 40, 3, 4, 0xDA, 0x07}));
  ASSERT_EQ(host.clockSets.size(), 1u);
  expectTime(host.clockSets[0], 2010, 4, 3, 10, 25, 40);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.invalidations, 1);
}

TEST_F(ShellTest, ClockFrameWithADayNumberKeepsTheTimeOfDayAndEchoesTheDate) {
  host.clock = SYSTEMTIME{2026, 12, 5, 18, 15, 4, 33, 0};
  // Bit 6 of the hour byte (0x4A is 0x40 + 10) makes the last four bytes a day number, high byte
  // first: 0x0000D8E4 is 55524, 24 November 2010. The frame's own 10:11:12 is not used.
  shell.OnLinkRecord(LinkFrame(0, 5, {0x4A, 11, 12, 0x00, 0x00, 0xD8, 0xE4}));
  ASSERT_EQ(host.clockSets.size(), 1u);
  // The date of the day number, the running time of day.
  expectTime(host.clockSets[0], 2010, 11, 24, 15, 4, 33);
  ASSERT_EQ(host.commands.size(), 1u);
  const LinkMessage& echo = host.commands[0];
  EXPECT_EQ(echo.sender, 2);
  EXPECT_EQ(echo.command, LINK_CMD_CLOCK_SET);
  ASSERT_EQ(echo.length, 7);
  // The echo has the layout of a plain frame, again with the low byte of the year first.
  EXPECT_EQ(std::vector<uint8_t>(echo.data, echo.data + 7), (std::vector<uint8_t>{15, 4, 33, 24, 11, 0xDA, 0x07}));
}

TEST_F(ShellTest, ClockFrameWithADayNumberBeyondTheConversionSetsNothing) {
  shell.OnLinkRecord(LinkFrame(0, 5, {0x4A, 11, 12, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(host.clockSets.empty());
  EXPECT_TRUE(host.commands.empty());
  // The screen is redrawn although the date was refused.
  EXPECT_EQ(host.invalidations, 1);
}

TEST_F(ShellTest, ClockFrameWithADayNumberPastTheClocksYearsSetsNothing) {
  // Day numbers of 28 November 93725 and 29 February 93736, which a SYSTEMTIME year would
  // cut to valid and invalid dates of the 29th millennium.
  for (const uint32_t mjd : {0x02000000u, 0x02000EA1u}) {
    // Makes sure that the conversion itself succeeds, so the refusal must come from the year. Cut
    // to 16 bits, 93725 would pass as 28189.
    ASSERT_GT(DateFromModifiedJulianDay(mjd).year, 0xFFFF) << mjd;
    shell.OnLinkRecord(LinkFrame(0, 5,
                                 {0x4A, 11, 12, static_cast<uint8_t>(mjd >> 24), static_cast<uint8_t>(mjd >> 16),
                                  static_cast<uint8_t>(mjd >> 8), static_cast<uint8_t>(mjd)}));
    EXPECT_TRUE(host.clockSets.empty()) << mjd;
    EXPECT_TRUE(host.commands.empty()) << mjd;
  }
}

TEST_F(ShellTest, ClockFrameWithAWrongChecksumSetsNothing) {
  // The last argument puts the checksum off by one. Such a frame is dropped before the redraw,
  // unlike one with a refused day number.
  shell.OnLinkRecord(LinkFrame(0, 5, {0x0A, 25, 40, 3, 4, 0xDA, 0x07}, 1));
  EXPECT_TRUE(host.clockSets.empty());
  EXPECT_EQ(host.invalidations, 0);
}

}  // namespace

namespace {

// hour byte, minute, second, day, month, year: each one out of its range.
class ClockFrameOutOfRange : public ShellTest, public ::testing::WithParamInterface<std::vector<uint8_t>> {};
TEST_P(ClockFrameOutOfRange, IsNotApplied) {
  // The edit time must survive a refused frame too, not just the system clock.
  const SYSTEMTIME before = shell.m_dateTime.m_stEdit;
  shell.OnLinkRecord(LinkFrame(0, 5, GetParam()));
  EXPECT_TRUE(host.clockSets.empty());
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(shell.m_dateTime.m_stEdit.wYear, before.wYear);
}
// Each row spoils one field and keeps the others plausible. 31 April and 29 February 1900 need the
// length of the month, as the day alone is below 32.
INSTANTIATE_TEST_SUITE_P(Clock, ClockFrameOutOfRange,
                         ::testing::Values(std::vector<uint8_t>{24, 0, 0, 1, 1, 0xDA, 0x07},
                                           std::vector<uint8_t>{10, 60, 0, 1, 1, 0xDA, 0x07},
                                           std::vector<uint8_t>{10, 0, 60, 1, 1, 0xDA, 0x07},
                                           std::vector<uint8_t>{10, 0, 0, 31, 4, 0xDA, 0x07},
                                           std::vector<uint8_t>{10, 0, 0, 29, 2, 0x6C, 0x07},  // 1900
                                           std::vector<uint8_t>{10, 0, 0, 1, 13, 0xDA, 0x07},
                                           std::vector<uint8_t>{10, 0, 0, 0, 1, 0xDA, 0x07}));

}  // namespace
