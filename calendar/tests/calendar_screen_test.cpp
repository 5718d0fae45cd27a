/*
 * Drives CCalendarScreen with touches, keys and chosen months, and compares what it asks of a
 * recording host and canvas. The fixture builds a new host and screen for each test, so counts
 * such as `invalidated` start afresh. paint() composes into a canvas of its own, so each
 * comparison sees a single paint. Bitmap numbers and positions are written out, which ties these
 * tests to the layout's picture ids and grid.
 */
#include "calendar_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/timeapi.h"
#include "layout.h"
#include "navitoggle/recording_navi_host.h"
#include "skin/recording_dialog_host.h"

namespace {

using namespace calendar;

struct Drawn {
  int bitmap, x, y;
  art::Rgb key{};
  bool operator==(const Drawn&) const = default;
};

// Its navigation program is not installed: the toggle goes on all the same.
struct FakeHost : skin::RecordingDialogHost, navitoggle::RecordingNaviHost {
  FakeHost() { startWorks = false; }
};

// Keeps opaque and colour-keyed pictures in two lists, so `days` holds the day numbers alone, in
// drawing order: days[0] is the 1st. Only the background can be refused, and a refused one is not
// recorded.
struct FakeCanvas : CalendarCanvas {
  bool hasBackground = true;
  std::vector<Drawn> pictures, days;
  bool DrawPicture(int bitmap, int x, int y) override {
    if (bitmap == IDB_CALENDAR_BG && !hasBackground) return false;
    pictures.push_back({bitmap, x, y});
    return true;
  }
  void DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) override { days.push_back({bitmap, x, y, key}); }
};

constexpr art::Rgb kBlueKey{0, 0, 240};
// Saturday and today differ by one step of blue, so the tests tell the styles apart by the exact
// key.
constexpr art::Rgb kSaturdayKey{2, 2, 253};
constexpr art::Rgb kTodayKey{2, 2, 252};

POINT centreOf(int area) {
  const art::Rect& r = kCalendarButtons[area].rect;
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class CalendarScreenTest : public ::testing::Test {
 protected:
  FakeCanvas paint() const {
    FakeCanvas canvas;
    EXPECT_TRUE(screen.Compose(canvas));
    return canvas;
  }
  void touch(int area) {
    screen.OnTouchDown(centreOf(area));
    screen.OnTouchUp();
  }
  std::pair<int, int> shown() const { return {screen.ShownYear(), screen.ShownMonth()}; }

  // Must stay above `screen`, which keeps a reference to it: members are built in this order and
  // destroyed in reverse. It is passed twice because it plays both host roles.
  FakeHost host;
  CCalendarScreen screen{host, host};
};

TEST_F(CalendarScreenTest, JuneTwoThousandSixInFiveRowsWithItsWeekendStyles) {
  screen.ShowMonth(2006, 6);
  // Weekdays count from Sunday as 1, so Thursday is 5.
  EXPECT_EQ(screen.FirstWeekday(), 5);
  const FakeCanvas canvas = paint();
  // The year is drawn digit by digit, 15 pixels apart, from 151 + digit: 2006 gives 153, 151, 151,
  // 157. The last picture is the month.
  EXPECT_EQ(canvas.pictures,
            (std::vector<Drawn>{
                {IDB_CALENDAR_BG, 0, 0}, {153, 49, 68}, {151, 64, 68}, {151, 79, 68}, {157, 94, 68}, {166, 16, 108}}));
  ASSERT_EQ(canvas.days.size(), 30u);
  EXPECT_EQ(canvas.days[0], (Drawn{173, 338, 92, kBlueKey}));    // Thursday the 1st
  EXPECT_EQ(canvas.days[29], (Drawn{202, 381, 208, kBlueKey}));  // Friday the 30th, fifth row
  // Rows are 29 pixels apart from y 92. For Saturday the 17th, 17 / 7 is 2, so y is 92 + 58 = 150,
  // with bitmap 240 + 17 = 257.
  for (int d : {3, 10, 17, 24})
    EXPECT_EQ(canvas.days[d - 1], (Drawn{240 + d, 424, 92 + 29 * (d / 7), kSaturdayKey})) << d;
  // Sundays start in the second row, since the 1st is a Thursday: the 4th lies at y 121, the 25th
  // at 121 + 3 * 29 = 208.
  for (int d : {4, 11, 18, 25}) EXPECT_EQ(canvas.days[d - 1], (Drawn{209 + d, 166, 121 + 29 * (d / 7), kBlueKey})) << d;
}

TEST_F(CalendarScreenTest, AMonthStartingOnSaturday) {
  screen.ShowMonth(2006, 7);
  const FakeCanvas canvas = paint();
  ASSERT_EQ(canvas.days.size(), 31u);
  EXPECT_EQ(canvas.days[0], (Drawn{241, 424, 92, kSaturdayKey}));
  EXPECT_EQ(canvas.days[1], (Drawn{211, 166, 121, kBlueKey}));
  // Six blank cells come before the 1st, so the 31st is cell 36 counted from 0: row 36 / 7 = 5, y
  // 92 + 5 * 29 = 237, column 1.
  EXPECT_EQ(canvas.days[30], (Drawn{203, 209, 237, kBlueKey}));  // Monday the 31st, sixth row
}

TEST_F(CalendarScreenTest, TodaysStyleOnlyInTodaysMonth) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  ASSERT_EQ(shown(), std::make_pair(int(now.wYear), int(now.wMonth)));
  const auto todayStyled = [](const FakeCanvas& canvas) {
    std::vector<int> days;
    for (const Drawn& d : canvas.days)
      if (d.key == kTodayKey) days.push_back(d.bitmap - kTodayStyle.base);
    return days;
  };
  const std::vector<int> today = todayStyled(paint());
  // Midnight may pass between the reads.
  ASSERT_EQ(today.size(), 1u);
  EXPECT_TRUE(today[0] == now.wDay || today[0] == now.wDay + 1 || today[0] == 1) << today[0];
  screen.OnKeyCode(KEY_UP);
  EXPECT_TRUE(todayStyled(paint()).empty());
  screen.OnKeyCode(KEY_DOWN);
  screen.OnKeyCode(KEY_RIGHT);
  EXPECT_TRUE(todayStyled(paint()).empty());
  // Touching the month picture comes back to today at once.
  screen.OnTouchDown(centreOf(AREA_MONTH_PICTURE));
  EXPECT_EQ(todayStyled(paint()).size(), 1u);
  EXPECT_TRUE(host.pressed.empty());
  screen.OnTouchUp();
  EXPECT_EQ(shown(), std::make_pair(int(now.wYear), int(now.wMonth)));
}

TEST_F(CalendarScreenTest, FirstMonthStopsMonthStepsAndRefusesAnEarlierYear) {
  screen.ShowMonth(1980, 1);
  touch(AREA_MONTH_PREV);
  EXPECT_EQ(shown(), std::make_pair(1980, 1));
  // A month step at the limit is ignored silently, while a year step there gives a message.
  EXPECT_TRUE(host.messages.empty());
  touch(AREA_YEAR_PREV);
  EXPECT_EQ(shown(), std::make_pair(1980, 1));
  EXPECT_EQ(host.messages, std::vector<std::string>{"YEAR RANGE OVER \n"});
  screen.OnKeyCode(KEY_DOWN);
  EXPECT_EQ(host.messages.size(), 2u);
  touch(AREA_MONTH_NEXT);
  EXPECT_EQ(shown(), std::make_pair(1980, 2));
}

TEST_F(CalendarScreenTest, LastMonthStopsMonthStepsAndEveryMonthOfTheLastYearRefusesALaterOne) {
  screen.ShowMonth(2050, 12);
  screen.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(shown(), std::make_pair(2050, 12));
  EXPECT_TRUE(host.messages.empty());
  screen.ShowMonth(2050, 3);
  screen.OnKeyCode(KEY_UP);
  EXPECT_EQ(shown(), std::make_pair(2050, 3));
  EXPECT_EQ(host.messages, std::vector<std::string>{"YEAR RANGE OVER \n"});
  screen.ShowMonth(2049, 12);
  screen.OnKeyCode(KEY_UP);
  EXPECT_EQ(shown(), std::make_pair(2050, 12));
}

TEST_F(CalendarScreenTest, StepsCrossTheYearAndKeepTheMonth) {
  struct Case {
    int year, month, key, wantYear, wantMonth;
  };
  const Case cases[] = {
      {2006, 12, KEY_RIGHT, 2007, 1}, {2007, 1, KEY_LEFT, 2006, 12}, {2006, 6, KEY_UP, 2007, 6},
      {2006, 6, KEY_DOWN, 2005, 6},   {2004, 2, KEY_UP, 2005, 2},
  };
  for (const Case& c : cases) {
    screen.ShowMonth(c.year, c.month);
    screen.OnKeyCode(c.key);
    EXPECT_EQ(shown(), std::make_pair(c.wantYear, c.wantMonth)) << c.year << "-" << c.month << " key " << c.key;
  }
  // The last case went from the leap February of 2004 to February 2005, so the day count must
  // follow.
  EXPECT_EQ(screen.DaysInMonth(), 28);
  // One repaint for each key; ShowMonth asks for none.
  EXPECT_EQ(host.invalidated, 5);
}

TEST_F(CalendarScreenTest, TouchPressesAtDownAndActsAtTheDownPointOnRelease) {
  screen.ShowMonth(2006, 6);
  screen.OnTouchDown(centreOf(AREA_YEAR_NEXT));
  EXPECT_EQ(host.pressed, (std::vector<skin::PressedAt>{{146, 114, 58}}));
  EXPECT_EQ(shown(), std::make_pair(2006, 6));
  screen.OnTouchUp();
  EXPECT_EQ(shown(), std::make_pair(2007, 6));
  EXPECT_EQ(host.invalidated, 1);
  // Back a year, back a month, on a month: from 2007-6 to 2006-6, 2006-5 and 2006-6 again.
  for (int area : {AREA_YEAR_PREV, AREA_MONTH_PREV, AREA_MONTH_NEXT}) touch(area);
  EXPECT_EQ(shown(), std::make_pair(2006, 6));
  EXPECT_EQ(host.pressed.size(), 4u);
  EXPECT_EQ(host.pressed[3], (skin::PressedAt{142, 96, 222}));
  screen.OnTouchDown(POINT{300, 20});  // the title bar
  screen.OnTouchUp();
  // Four acting touches, one repaint each; the title bar touch adds none.
  EXPECT_EQ(host.invalidated, 4);
  EXPECT_EQ(host.closed, 0);
}

TEST_F(CalendarScreenTest, BackArrowClosesOnRelease) {
  screen.OnTouchDown(centreOf(AREA_BACK));
  EXPECT_EQ(host.pressed, (std::vector<skin::PressedAt>{{136, 445, 2}}));
  EXPECT_EQ(host.closed, 0);
  screen.OnTouchUp();
  EXPECT_EQ(host.closed, 1);
}

TEST_F(CalendarScreenTest, NaviKeyStartsRouteStartThenBringsTheCalendarBack) {
  screen.OnKeyCode(navitoggle::KEY_NAVI);
  // The start fails in this host, yet the second key must still take the toggle's other branch.
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\RouteStart.exe"});
  screen.OnKeyCode(navitoggle::KEY_NAVI);
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALENDAR"});
  EXPECT_EQ(host.invalidated, 0);
}

TEST_F(CalendarScreenTest, AMissingBackgroundDrawsNothingAndIsReportedOnce) {
  FakeCanvas canvas;
  canvas.hasBackground = false;
  EXPECT_FALSE(screen.Compose(canvas));
  screen.ReportMissingBackground();
  screen.ReportMissingBackground();
  EXPECT_TRUE(canvas.pictures.empty());
  EXPECT_TRUE(canvas.days.empty());
  EXPECT_EQ(host.messages, std::vector<std::string>{"bmp load error !"});
}

}  // namespace
