/*
 * Checks the date class against the clock and against dates whose weekdays are known. The static
 * day arithmetic is tested first, then the setters, which return 1 on success, or 0 with the date
 * left as it was. Weekdays run from 1 for Sunday to 7 for Saturday. The last test walks a month on
 * a single object, the way a calendar grid is filled.
 */
#include "skin/calendar_date.h"

#include <gtest/gtest.h>

#include <vector>

#include "ce/timeapi.h"

namespace {

using skin::CalendarDate;

TEST(CalendarDateTest, TodayIsTheLocalDateWithItsWeekday) {
  SYSTEMTIME before{}, after{};
  GetLocalTime(&before);
  CalendarDate today;
  GetLocalTime(&after);
  // Midnight may pass between the reads; the date is then one of the two.
  const bool isBefore = today.Year() == before.wYear && today.Month() == before.wMonth && today.Day() == before.wDay;
  const bool isAfter = today.Year() == after.wYear && today.Month() == after.wMonth && today.Day() == after.wDay;
  EXPECT_TRUE(isBefore || isAfter) << today.Year() << "-" << today.Month() << "-" << today.Day();
  // Computed from the object's own date, so it holds on whichever side of midnight that was read.
  EXPECT_EQ(today.Weekday(), CalendarDate::WeekdayOf(today.Year(), today.Month(), today.Day()));
}

TEST(CalendarDateTest, WeekdaysOfKnownDates) {
  struct Case {
    int year, month, day, weekday;
  };
  // The cases can be checked against each other: 2006 has 365 days, 52 weeks and one day, so 1
  // January moves from Sunday (1) to Monday (2) in 2007.
  const Case cases[] = {
      {1, 1, 1, 2},       // day 1 is a Monday
      {2006, 1, 1, 1},    // Sunday
      {2007, 1, 1, 2},    // Monday
      {2006, 6, 1, 5},    // Thursday
      {2000, 2, 29, 3},   // Tuesday
      {2026, 12, 18, 6},  // Friday
      {2010, 11, 24, 4},  // Wednesday
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalendarDate::WeekdayOf(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
}

TEST(CalendarDateTest, LeapYearsAndInvalidDates) {
  // A century year is a leap year only when 400 divides it, so 29 February exists in 2000 but not
  // in 1900.
  EXPECT_FALSE(CalendarDate::IsValid(1900, 2, 29));
  EXPECT_TRUE(CalendarDate::IsValid(2000, 2, 29));
  EXPECT_TRUE(CalendarDate::IsValid(2004, 2, 29));
  EXPECT_FALSE(CalendarDate::IsValid(2006, 4, 31));
  EXPECT_FALSE(CalendarDate::IsValid(0, 1, 1));
  EXPECT_EQ(CalendarDate::DaysInMonthOf(2006, 6), 30);
  // Invalid input gives a value no real date has: length 0 for a month, -1 for a day number.
  EXPECT_EQ(CalendarDate::DaysInMonthOf(2006, 13), 0);
  EXPECT_EQ(CalendarDate::DayNumber(1900, 2, 29), -1);
  EXPECT_EQ(CalendarDate::DayNumber(1, 1, 1), 1);
  // The 365 days of year 1 come before it, and counting starts at 1.
  EXPECT_EQ(CalendarDate::DayNumber(2, 1, 1), 366);
}

TEST(CalendarDateTest, SetDateRefusesYearOneAndInvalidDatesWithoutChange) {
  CalendarDate date;
  ASSERT_EQ(date.SetDate(2006, 6, 15), 1);
  EXPECT_EQ(date.Weekday(), 5);  // Thursday
  EXPECT_EQ(date.DaysInMonth(), 30);
  EXPECT_EQ(date.SetDate(1, 3, 1), 0);  // valid, but year 1 is refused
  EXPECT_EQ(date.SetDate(1900, 2, 29), 0);
  EXPECT_EQ(date.SetDate(2006, 13, 1), 0);
  EXPECT_EQ(date.SetDate(2006, 6, 0), 0);
  // After four refusals the date still is the one set first, weekday included.
  EXPECT_EQ(date.Year(), 2006);
  EXPECT_EQ(date.Month(), 6);
  EXPECT_EQ(date.Day(), 15);
  EXPECT_EQ(date.Weekday(), 5);
  ASSERT_EQ(date.SetDate(2000, 2, 29), 1);
  EXPECT_EQ(date.DaysInMonth(), 29);
}

TEST(CalendarDateTest, SetDayKeepsYearAndMonthAndRefusesDaysPastTheMonth) {
  CalendarDate date;
  ASSERT_EQ(date.SetDate(2006, 4, 30), 1);
  // April has 30 days; 31 is refused and not carried over to 1 May.
  EXPECT_EQ(date.SetDay(31), 0);
  EXPECT_EQ(date.Day(), 30);
  EXPECT_EQ(date.Weekday(), 1);  // Sunday
  ASSERT_EQ(date.SetDay(1), 1);
  EXPECT_EQ(date.Year(), 2006);
  EXPECT_EQ(date.Month(), 4);
  EXPECT_EQ(date.Weekday(), 7);  // Saturday
}

// The calendar's grid walk: the first weekday and the month's length place every day.
TEST(CalendarDateTest, JuneTwoThousandSixFillsFiveWeeks) {
  CalendarDate date;
  ASSERT_EQ(date.SetDate(2006, 6, 1), 1);
  int row = 0;
  std::vector<int> saturdays, sundays;
  for (int day = 1; day <= date.DaysInMonth(); ++day) {
    ASSERT_EQ(date.SetDay(day), 1);
    if (date.Weekday() == CalendarDate::kSaturday) saturdays.push_back(day);
    if (date.Weekday() == CalendarDate::kSunday) sundays.push_back(day);
    // A Saturday ends a row unless it is the last day, when no row follows. June 2006 starts on a
    // Thursday and has Saturdays on 3, 10, 17 and 24, so row ends at 4 and five rows are used.
    if (date.Weekday() == CalendarDate::kSaturday && day < date.DaysInMonth()) ++row;
  }
  EXPECT_EQ(row + 1, 5);
  EXPECT_EQ(saturdays, (std::vector<int>{3, 10, 17, 24}));
  EXPECT_EQ(sundays, (std::vector<int>{4, 11, 18, 25}));
}

}  // namespace
