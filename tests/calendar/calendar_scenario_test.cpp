// The calendar on a booted board with its clock set, opened from the shell's utility
// menu by touch: the day grid read back cell by cell in its styles' colours.
#include <string>

#include "shell_program_fixture.h"

namespace {

using zel::testing::Screen;
using zel::testing::ShellProgramFixture;

constexpr const char* kCalendar = "\\ResidentFlash\\App\\ZelAlmanacV2.exe";
constexpr const char* kClass = "ZEL_CALENDAR";
constexpr int kCellW = 35, kCellH = 15;
constexpr uint32_t kGrid = 0x141C2A;
constexpr uint32_t kWeekdayInk = 0xE8EEF6;
constexpr uint32_t kSundayInk = 0xFF6056;
constexpr uint32_t kSaturdayInk = 0x6EB4FF;
constexpr uint32_t kTodayInk = 0x181206;
constexpr int kWmKeyLeft = 37, kWmKeyUp = 38, kWmKeyRight = 39, kWmKeyDown = 40;

enum class Cell { Empty, Weekday, Sunday, Saturday, Today };

// Column of a weekday (1 Sunday .. 7 Saturday) and row from 0.
Cell cellAt(const Screen& s, int weekday, int row) {
  const int x = 123 + 43 * weekday, y = 92 + 29 * row;
  if (s.count(x, y, kCellW, kCellH, kGrid) == kCellW * kCellH) return Cell::Empty;
  if (s.count(x, y, kCellW, kCellH, kTodayInk) > 0) return Cell::Today;
  if (s.count(x, y, kCellW, kCellH, kSundayInk) > 0) return Cell::Sunday;
  if (s.count(x, y, kCellW, kCellH, kSaturdayInk) > 0) return Cell::Saturday;
  if (s.count(x, y, kCellW, kCellH, kWeekdayInk) > 0) return Cell::Weekday;
  return Cell::Empty;
}

// Cells that hold a day, and where today's style is, over all six rows.
struct Grid {
  int days = 0;
  int todays = 0;
};
Grid gridOf(const Screen& s) {
  Grid grid;
  for (int row = 0; row < 6; ++row)
    for (int weekday = 1; weekday <= 7; ++weekday) {
      const Cell cell = cellAt(s, weekday, row);
      grid.days += cell != Cell::Empty;
      grid.todays += cell == Cell::Today;
    }
  return grid;
}

class CalendarScenario : public ShellProgramFixture {
 protected:
  void SetUp() override {
    ShellProgramFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZelAlmanacV2", kCalendar));
    // The navigation launcher stands in for itself with the navigation program.
    ASSERT_TRUE(install("igopna", "\\ResidentFlash\\IGO\\RouteStart.exe"));
  }

  // The microcontroller's clock too: the shell sets the device clock from its frames.
  void setClock(const std::string& time) {
    ASSERT_EQ(zel({"mcu", "set", "clock", time}).exitCode, 0);
    ASSERT_EQ(zel({"time", "set", time}).exitCode, 0);
  }
  // The shell booted with the clock at `time`, then the calendar opened by touch.
  void openCalendarAt(const std::string& time) {
    setClock(time);
    bootShell();
    openUtilityEntry(1, kClass);
  }

  // The screen once the grid holds `days` days.
  Screen grid(int days) {
    return waitScreen([&](const Screen& s) { return gridOf(s).days == days; });
  }
  std::vector<uint32_t> year(const Screen& s) { return s.cut(49, 68, 60, 15); }
  int messageBoxes() {
    const std::string log = boardOutput();
    int n = 0;
    for (size_t at = log.find("YEAR RANGE OVER"); at != std::string::npos; at = log.find("YEAR RANGE OVER", at + 1))
      ++n;
    return n;
  }
};

TEST_F(CalendarScenario, JuneTwoThousandSixInFiveRowsWithItsStyles) {
  openCalendarAt("2006-06-15T10:00:00");
  const Screen june = grid(30);
  ASSERT_TRUE(june.width);
  // Thursday the 1st opens the first row; Friday the 30th closes the fifth.
  EXPECT_EQ(cellAt(june, 4, 0), Cell::Empty);
  EXPECT_EQ(cellAt(june, 5, 0), Cell::Weekday);
  EXPECT_EQ(cellAt(june, 6, 4), Cell::Weekday);
  EXPECT_EQ(cellAt(june, 7, 4), Cell::Empty);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(cellAt(june, 7, row), Cell::Saturday) << row;    // 3, 10, 17, 24
    EXPECT_EQ(cellAt(june, 1, row + 1), Cell::Sunday) << row;  // 4, 11, 18, 25
  }
  EXPECT_EQ(cellAt(june, 1, 0), Cell::Empty);
  EXPECT_EQ(cellAt(june, 5, 2), Cell::Today);  // Thursday the 15th
  EXPECT_EQ(gridOf(june).todays, 1);
  for (int weekday = 1; weekday <= 7; ++weekday) EXPECT_EQ(cellAt(june, weekday, 5), Cell::Empty);
}

TEST_F(CalendarScenario, TodaysStyleOnlyInTodaysMonthAndTheMonthPictureComesBack) {
  openCalendarAt("2006-06-15T10:00:00");
  ASSERT_TRUE(grid(30).width);
  tap(112, 238);  // month ">": July 2006, which starts on a Saturday
  const Screen july = grid(31);
  ASSERT_TRUE(july.width);
  EXPECT_EQ(cellAt(july, 7, 0), Cell::Saturday);
  EXPECT_EQ(cellAt(july, 1, 1), Cell::Sunday);
  EXPECT_EQ(cellAt(july, 2, 5), Cell::Weekday);  // Monday the 31st in the sixth row
  EXPECT_EQ(gridOf(july).todays, 0);
  zel({"post", "--class", kClass, "256", std::to_string(kWmKeyUp), "0"});  // July 2007
  const Screen next = waitScreen([&](const Screen& s) { return year(s) != year(july); });
  ASSERT_TRUE(next.width);
  EXPECT_EQ(gridOf(next).todays, 0);
  tap(80, 160);  // the month picture
  const Screen back = waitScreen([](const Screen& s) { return gridOf(s).todays == 1; });
  ASSERT_TRUE(back.width);
  EXPECT_EQ(gridOf(back).days, 30);
  EXPECT_EQ(year(back), year(july));
}

TEST_F(CalendarScenario, FirstMonthOfTheRange) {
  openCalendarAt("1980-01-10T10:00:00");
  const Screen first = grid(31);
  ASSERT_TRUE(first.width);
  tap(50, 238);  // month "<": nothing
  zel({"post", "--class", kClass, "256", std::to_string(kWmKeyLeft), "0"});
  tap(30, 73);  // year "<": the message, nothing else
  ASSERT_TRUE(waitForLog("ZelAlmanacV2\\.exe: message box .*YEAR RANGE OVER"));
  EXPECT_EQ(stableScreen(), first);
  EXPECT_EQ(messageBoxes(), 1);
  zel({"post", "--class", kClass, "256", std::to_string(kWmKeyRight), "0"});  // February 1980: 29 days
  EXPECT_TRUE(grid(29).width);
}

TEST_F(CalendarScenario, LastMonthOfTheRange) {
  openCalendarAt("2050-12-10T10:00:00");
  const Screen last = grid(31);
  ASSERT_TRUE(last.width);
  zel({"post", "--class", kClass, "256", std::to_string(kWmKeyRight), "0"});  // nothing
  tap(130, 73);                                                               // year ">": the message
  ASSERT_TRUE(waitForLog("ZelAlmanacV2\\.exe: message box .*YEAR RANGE OVER"));
  EXPECT_EQ(stableScreen(), last);
  zel({"post", "--class", kClass, "256", std::to_string(kWmKeyDown), "0"});  // December 2049
  EXPECT_TRUE(waitScreen([&](const Screen& s) { return year(s) != year(last) && gridOf(s).todays == 0; }).width);
}

TEST_F(CalendarScenario, TheShellBringsItBackByTheLastApplication) {
  setClock("2006-06-15T10:00:00");
  writeLastApp(8);
  bootShell();
  ASSERT_EQ(zel({"wait", "--window", kClass}).exitCode, 0);
  EXPECT_TRUE(grid(30).width);
}

TEST_F(CalendarScenario, ASecondStartBringsTheFirstForwardAndEnds) {
  openCalendarAt("2006-06-15T10:00:00");
  zel({"post", "--class", kClass, "256", "198", "0"});  // NAVI: the navigation launcher in front
  ASSERT_TRUE(waitForLog("started \\\\ResidentFlash\\\\IGO\\\\RouteStart\\.exe"));
  ASSERT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == "iGO 2006"; }).width);
  const unsigned second = start(kCalendar);
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(second) + " ZelAlmanacV2.exe ended exit=4294967295") != std::string::npos;
      },
      15000, true));
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == kClass; }).width);
}

TEST_F(CalendarScenario, NaviKeyTwiceStartsTheLauncherThenBringsTheCalendarBack) {
  openCalendarAt("2006-06-15T10:00:00");
  keyTo(kClass, 198);
  ASSERT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == "iGO 2006"; }).width);
  keyTo(kClass, 198);
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == kClass; }).width);
  EXPECT_TRUE(grid(30).width);
  tap(461, 18);  // back arrow
  EXPECT_EQ(zel({"wait", "--gone", kClass}).exitCode, 0);
}

}  // namespace
