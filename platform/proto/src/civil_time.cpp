/*
 * Converts between calendar fields, milliseconds since 1970-01-01 and ISO text, applying no time
 * zone. Both epoch conversions go through a day count, with the time of day as plain arithmetic on
 * top. Parsed text must pass the validity check, while toEpochMs and formatIsoTime take their
 * fields unchecked.
 */
#include "proto/civil_time.h"

#include <cstdio>

namespace zel::proto {

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years run from March, so a leap day falls last: 1970-01-01 counts as day 306 of year 1969.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Leap days come out before the division by 365: doe 1460, a 29 February, gives year 3, not 4.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isValidCivilTime(const CivilTime& t) {
  return t.year >= 1601 && t.year <= 30827 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
         t.second >= 0 && t.second < 60 && t.millisecond >= 0 && t.millisecond < 1000;
}

int64_t toEpochMs(const CivilTime& t) {
  int64_t days = daysFromCivil(t.year, t.month, t.day);
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.millisecond;
}

CivilTime fromEpochMs(int64_t ms) {
  CivilTime t;
  // Rounding down keeps the rest non-negative before 1970: -1 ms is day -1 with 86399999 ms left,
  // 23:59:59.999.
  int64_t days = floorDiv(ms, 86400000);
  int64_t rest = ms - days * 86400000;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.millisecond = static_cast<int>(rest % 1000);
  // Day 0 was a Thursday, 4 with Sunday as 0; the added 7 keeps earlier days non-negative.
  t.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return t;
}

std::optional<CivilTime> parseIsoTime(const std::string& text) {
  CivilTime t;
  int consumed = 0;
  // %n does not count towards the 6; together with the length of 19 it refuses trailing text and
  // one-digit months.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                  &consumed) != 6 ||
      static_cast<size_t>(consumed) != text.size() || text.size() != 19)
    return std::nullopt;
  if (!isValidCivilTime(t)) return std::nullopt;
  return t;
}

std::string formatIsoTime(const CivilTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace zel::proto
