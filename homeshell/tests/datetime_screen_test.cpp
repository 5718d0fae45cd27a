/*
 * Drives the date and time screen with taps and keys and checks the edit time, the selected field,
 * the drawing and what leaving the screen does. A test calls open(), which sets the fake clock and
 * enters the screen from the setup screen, then selects a field and steps it with the arrows of
 * its row. Steps touch only m_stEdit; pressing BACK stores the hour mode, sends the time over the
 * link and sets the system clock. The two parameterized suites cover the ends of each field's
 * range.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"
#include "state_files.h"

namespace {

using namespace homeshell;

// Centres of the screen's buttons, by index.
constexpr POINT kButtons[] = {{450, 25},  {134, 87},  {194, 88},  {272, 88},  {342, 88},  {390, 87},
                              {134, 145}, {183, 146}, {253, 146}, {320, 146}, {370, 145}, {436, 144}};
// These are indices into kButtons, so both lists must keep the same order. They are not the values
// of m_iDateField: the AM/PM box is button 7 here, but field 4 there.
enum { BACK, DATE_MINUS, YEAR, MONTH, DAY, DATE_PLUS, TIME_MINUS, AMPM, HOUR, MINUTE, TIME_PLUS, HOUR_MODE };

class DateTimeScreenTest : public ShellTest {
 protected:
  // The clock must be set before RunAction, because the screen takes its edit time from it on
  // opening. The commands are cleared since opening already sends a request for the clock. In a
  // SYSTEMTIME the third value is the weekday and the fourth the day.
  void open(SYSTEMTIME now = SYSTEMTIME{2026, 3, 3, 18, 15, 4, 33, 0}) {
    host.clock = now;
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    shell.RunAction(2);
    host.commands.clear();
  }
  void press(int button) { touch(kButtons[button].x, kButtons[button].y); }
  const SYSTEMTIME& edit() const { return shell.m_dateTime.m_stEdit; }
};

// The test presses field first to select it, then button to step it; year, month and day are the
// date expected afterwards.
struct DateCase {
  const char* what;
  SYSTEMTIME start;
  int field;
  int button;
  int year, month, day;
};
class DateSteps : public DateTimeScreenTest, public ::testing::WithParamInterface<DateCase> {};
TEST_P(DateSteps, StayWithinTheEditedMonth) {
  const DateCase& c = GetParam();
  open(c.start);
  press(c.field);
  press(c.button);
  EXPECT_EQ(edit().wYear, c.year) << c.what;
  EXPECT_EQ(edit().wMonth, c.month) << c.what;
  EXPECT_EQ(edit().wDay, c.day) << c.what;
}
// Steps wrap inside their field without a carry: day 1 minus in April gives 30 April, and month 12
// plus gives January of the same year. A month or year step that leaves the day too large cuts it
// to the month's last day, as from 31 March to 28 February. The last row shows that the date
// arrows ignore a selected time field.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DateSteps,
    ::testing::Values(
        DateCase{"year not below 1950", {1950, 1, 0, 1, 9, 0, 0, 0}, YEAR, DATE_MINUS, 1950, 1, 1},
        DateCase{"month 12 plus", {2026, 12, 0, 5, 9, 0, 0, 0}, MONTH, DATE_PLUS, 2026, 1, 5},
        DateCase{"month 1 minus", {2026, 1, 0, 5, 9, 0, 0, 0}, MONTH, DATE_MINUS, 2026, 12, 5},
        DateCase{"day 1 minus in April", {2026, 4, 0, 1, 9, 0, 0, 0}, DAY, DATE_MINUS, 2026, 4, 30},
        DateCase{"day 28 plus in February 2026", {2026, 2, 0, 28, 9, 0, 0, 0}, DAY, DATE_PLUS, 2026, 2, 1},
        DateCase{"day 28 plus in February 2024", {2024, 2, 0, 28, 9, 0, 0, 0}, DAY, DATE_PLUS, 2024, 2, 29},
        DateCase{"day 31 plus", {2026, 1, 0, 31, 9, 0, 0, 0}, DAY, DATE_PLUS, 2026, 1, 1},
        DateCase{"31 March, month minus", {2026, 3, 0, 31, 9, 0, 0, 0}, MONTH, DATE_MINUS, 2026, 2, 28},
        DateCase{"29 February, year plus", {2024, 2, 0, 29, 9, 0, 0, 0}, YEAR, DATE_PLUS, 2025, 2, 28},
        DateCase{"the hour field leaves the date", {2026, 5, 0, 5, 9, 0, 0, 0}, HOUR, DATE_PLUS, 2026, 5, 5}));

// The start time, the button that selects the field, the arrow, and the time expected.
struct TimeCase {
  int hour, minute;
  int field;
  int button;
  int toHour, toMinute;
};
class TimeSteps : public DateTimeScreenTest, public ::testing::WithParamInterface<TimeCase> {};
TEST_P(TimeSteps, WrapAroundTheDay) {
  const TimeCase& c = GetParam();
  open(SYSTEMTIME{2026, 5, 0, 5, static_cast<WORD>(c.hour), static_cast<WORD>(c.minute), 7, 0});
  press(c.field);
  press(c.button);
  EXPECT_EQ(edit().wHour, c.toHour);
  EXPECT_EQ(edit().wMinute, c.toMinute);
  // The seconds have no field of their own and must come through a step unchanged.
  EXPECT_EQ(edit().wSecond, 7);
}
// Both arrows move the AM/PM field by twelve hours, so 3 becomes 15 and 15 becomes 3. Minutes wrap
// without touching the hour: 9:59 plus gives 9:00. In the last row a date field is selected, so
// the time arrow does nothing.
INSTANTIATE_TEST_SUITE_P(
    DateTime, TimeSteps,
    ::testing::Values(TimeCase{3, 0, AMPM, TIME_MINUS, 15, 0}, TimeCase{15, 0, AMPM, TIME_PLUS, 3, 0},
                      TimeCase{23, 0, HOUR, TIME_PLUS, 0, 0}, TimeCase{0, 0, HOUR, TIME_MINUS, 23, 0},
                      TimeCase{9, 59, MINUTE, TIME_PLUS, 9, 0}, TimeCase{9, 0, MINUTE, TIME_MINUS, 9, 59},
                      TimeCase{9, 30, DAY, TIME_PLUS, 9, 30}));

TEST(HourText, TwelveAndTwentyFourHourDisplay) {
  const std::tuple<int, bool, const char*> cases[] = {
      {0, false, "12"},  {1, false, "1"}, {11, false, "11"}, {12, false, "12"}, {13, false, "1"},
      {23, false, "11"}, {0, true, "0"},  {12, true, "12"},  {13, true, "13"},
  };
  // With mode false, hours 0 and 12 both read 12 and 13 reads 1; with mode true the hour is shown
  // as it is, without a leading zero.
  for (auto [hour, mode, text] : cases) EXPECT_EQ(HourText(hour, mode), text) << hour << " " << mode;
}

TEST_F(DateTimeScreenTest, OpeningResetsTheFieldAndAsksForTheClock) {
  // A leftover selection, so that the 0 expected below proves a reset on opening.
  shell.m_dateTime.m_iDateField = MINUTE;
  // The steps of open() are written out here because open() would clear the command that the test
  // looks for.
  host.clock = SYSTEMTIME{2026, 5, 0, 5, 9, 0, 0, 0};
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  shell.RunAction(2);
  EXPECT_EQ(shell.m_dateTime.m_iDateField, 0);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_CLOCK});
  EXPECT_EQ(host.timers[TIMER_DATETIME], 60000u);
  EXPECT_EQ(edit().wDay, 5);
}

TEST_F(DateTimeScreenTest, TwentyFourHourModeDeselectsAndTheTimeBoxSelectsNothing) {
  open();
  press(HOUR);
  press(HOUR_MODE);
  EXPECT_EQ(shell.m_dateTime.m_b24Hour, 1);
  EXPECT_EQ(shell.m_dateTime.m_iDateField, 0);
  // In 24-hour mode there is no half of the day to choose, so the box selects nothing. Back in
  // 12-hour mode the same press selects field 4.
  press(AMPM);
  EXPECT_EQ(shell.m_dateTime.m_iDateField, 0);
  press(HOUR_MODE);
  press(AMPM);
  EXPECT_EQ(shell.m_dateTime.m_iDateField, 4);
}

TEST_F(DateTimeScreenTest, ApplyInTwentyFourHourModeSetsTheClockSendsItAndKeepsTheMode) {
  open(SYSTEMTIME{2026, 5, 0, 5, 9, 41, 7, 0});
  press(HOUR_MODE);
  press(BACK);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_FALSE(host.timerRuns(TIMER_DATETIME));
  // The file holds the mode as a digit character followed by a zero byte.
  EXPECT_EQ(host.files[TIME_SYSTEM_FILE], (std::vector<uint8_t>{'1', 0}));
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_CLOCK_SET);
  EXPECT_EQ(std::vector<uint8_t>(host.commands[0].data, host.commands[0].data + host.commands[0].length),
            (std::vector<uint8_t>{9, 41, 7, 5, 5, 0xEA, 0x07}));
  ASSERT_EQ(host.clockSets.size(), 1u);
  EXPECT_EQ(host.clockSets[0].wMinute, 41);
}

TEST_F(DateTimeScreenTest, AnImpossibleEditTimeIsNeitherSentNorSet) {
  open();
  // Written straight into the edit time, because stepping cuts the day to the month and would not
  // arrive at 31 April.
  shell.m_dateTime.m_stEdit = SYSTEMTIME{2026, 4, 0, 31, 9, 0, 0, 0};
  press(BACK);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(host.clockSets.empty());
  // The hour mode is stored even when the time is refused.
  EXPECT_EQ(host.files[TIME_SYSTEM_FILE], (std::vector<uint8_t>{'0', 0}));
}

TEST_F(DateTimeScreenTest, KeysWalkTheFieldsAndStepTheSelectedOne) {
  open(SYSTEMTIME{2026, 5, 0, 5, 9, 0, 0, 0});
  shell.OnKeyCode(KEY_UP);  // the key cursor
  shell.OnKeyCode(KEY_UP);  // no field yet: stays so
  EXPECT_EQ(shell.m_dateTime.m_iDateField, 0);
  // Going down leads from field 3 to 5, past the AM/PM field 4, and from 6 back to 1. Going up
  // from 5 does stop at 4, which the keys after the loop use.
  const std::pair<int, int> walk[] = {{KEY_DOWN, 1}, {KEY_DOWN, 2}, {KEY_DOWN, 3}, {KEY_DOWN, 5},
                                      {KEY_DOWN, 6}, {KEY_DOWN, 1}, {KEY_UP, 6},   {KEY_UP, 5}};
  for (auto [key, field] : walk) {
    shell.OnKeyCode(key);
    EXPECT_EQ(shell.m_dateTime.m_iDateField, field);
    // Fields 1 to 3 belong to the date row, the others to the time row.
    EXPECT_EQ(shell.m_iRow, field <= 3 ? 1 : 2);
  }
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(edit().wHour, 10);
  shell.OnKeyCode(KEY_UP);  // the AM/PM field: the arrows change nothing there
  shell.OnKeyCode(KEY_LEFT);
  EXPECT_EQ(edit().wHour, 10);
  // Key steps stay in the edit time; nothing is sent before the screen is left.
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(DateTimeScreenTest, DrawsTheFieldsInTwelveHourMode) {
  open(SYSTEMTIME{2026, 5, 0, 5, 13, 7, 0, 0});
  press(YEAR);
  shell.m_iRow = 1;
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_DATETIME_BG, 0, 0}, {235, 168, 78}, {323, 15, 71}}));
  std::vector<std::string> texts;
  for (const DrawnText& t : canvas.texts) texts.push_back(t.text);
  // 13:07 is drawn as PM, 1 and 7: the minute gets no leading zero.
  EXPECT_EQ(texts, (std::vector<std::string>{"2026", "5", "5", "PM", "1", "7"}));
  EXPECT_EQ(canvas.texts[4].rect.left, 238);
  EXPECT_EQ(canvas.texts[4].height, 15);
}

TEST_F(DateTimeScreenTest, DrawsTheCoverAndBadgeInTwentyFourHourModeAndValuesOverAPressedBox) {
  open(SYSTEMTIME{2026, 5, 0, 5, 13, 7, 0, 0});
  press(HOUR_MODE);
  // Touched without a release, so the box is still pressed while painting.
  shell.OnTouchDown(kButtons[MINUTE]);
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_DATETIME_BG, 0, 0}, {327, 160, 118}, {326, 408, 125}, {236, 305, 136}}));
  std::vector<std::string> texts;
  for (const DrawnText& t : canvas.texts) texts.push_back(t.text);
  // The five values appear twice because they are drawn again after the pressed picture, which
  // would otherwise cover them. The AM/PM text is absent in this mode.
  EXPECT_EQ(texts, (std::vector<std::string>{"2026", "5", "5", "13", "7", "2026", "5", "5", "13", "7"}));
}

}  // namespace
