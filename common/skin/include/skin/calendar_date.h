// A Gregorian date with its weekday, whose notion of today is the system's local time.
#pragma once

namespace skin {

class CalendarDate {
 public:
  // Weekdays as this class counts them.
  static constexpr int kSunday = 1;
  static constexpr int kSaturday = 7;

  CalendarDate() { SetToday(); }
  virtual ~CalendarDate() = default;

  // The current local date; the weekday follows.
  void SetToday();

  int Year() const { return m_iYear; }
  int Month() const { return m_iMonth; }
  int Day() const { return m_iDay; }
  int Weekday() const { return m_iWeekday; }
  // Days of the stored month.
  int DaysInMonth() const { return DaysInMonthOf(m_iYear, m_iMonth); }

  // 1 and the object updated when the year is at least 2 and the date is valid; 0 and no change otherwise.
  int SetDate(int year, int month, int day);
  // Keeps year and month; 1 and updated when the new date is valid, 0 and no change otherwise.
  int SetDay(int day);

  static bool IsValid(int year, int month, int day);
  // 28..31; 0 for a month outside 1..12.
  static int DaysInMonthOf(int year, int month);
  // 1 January of year 1 is day 1; -1 for an invalid date.
  static int DayNumber(int year, int month, int day);
  // 1 Sunday .. 7 Saturday.
  static int WeekdayOf(int year, int month, int day);

 private:
  int m_iYear = 1;
  int m_iMonth = 1;
  int m_iDay = 1;
  int m_iWeekday = 2;
};

}  // namespace skin
