/*
 * Does the calendar arithmetic behind the date object. Everything rests on a running day number
 * counted from 1 January of year 1, from which the weekday follows by remainder. Setters validate
 * before they store, then work out the weekday again so that it agrees with the date.
 */
#include "skin/calendar_date.h"

#include <array>

#include "ce/timeapi.h"

namespace skin {

namespace {

constexpr std::array<int, 12> kMonthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void CalendarDate::SetToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  m_iYear = now.wYear;
  m_iMonth = now.wMonth;
  m_iDay = now.wDay;
  m_iWeekday = WeekdayOf(m_iYear, m_iMonth, m_iDay);
}

int CalendarDate::SetDate(int year, int month, int day) {
  // Year 1 passes IsValid and has day numbers, but cannot be set here.
  if (year < 2 || !IsValid(year, month, day)) return 0;
  m_iYear = year;
  m_iMonth = month;
  m_iDay = day;
  m_iWeekday = WeekdayOf(year, month, day);
  return 1;
}

int CalendarDate::SetDay(int day) {
  if (!IsValid(m_iYear, m_iMonth, day)) return 0;
  m_iDay = day;
  m_iWeekday = WeekdayOf(m_iYear, m_iMonth, day);
  return 1;
}

int CalendarDate::DaysInMonthOf(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kMonthLengths[static_cast<size_t>(month - 1)];
}

bool CalendarDate::IsValid(int year, int month, int day) {
  return year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && day <= DaysInMonthOf(year, month);
}

int CalendarDate::DayNumber(int year, int month, int day) {
  if (!IsValid(year, month, day)) return -1;
  // Whole years before this one, with their leap days. For 1 March 2024: 2023 * 365 + 505 - 20 + 5
  // = 738885, then 31 + 29 + 1 gives 738946.
  const int before = year - 1;
  int number = before * 365 + before / 4 - before / 100 + before / 400;
  for (int m = 1; m < month; ++m) number += DaysInMonthOf(year, m);
  return number + day;
}

// Day 1 was a Monday: 1 % 7 + 1 = 2. For 738946 the remainder is 5, so 6, a Friday. An invalid
// date gives 0, because -1 % 7 is -1.
int CalendarDate::WeekdayOf(int year, int month, int day) { return DayNumber(year, month, day) % 7 + 1; }

}  // namespace skin
