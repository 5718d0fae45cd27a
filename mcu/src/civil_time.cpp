/*
 * Converts calendar time to seconds since 1970 and back with the std::chrono calendar, without a
 * time zone. toSeconds() and modifiedJulianDay() share the same day count and do no checking, so
 * callers run isValid() first on outside input.
 */
#include "civil_time.h"

#include <chrono>

namespace zel::mcu {

namespace {
constexpr long long kSecondsPerDay = 86400;
// 1858-11-17, day 0 of the Modified Julian Day, counted from 1970-01-01.
constexpr long long kMjdEpochDays = -40587;

std::chrono::year_month_day date(const CivilTime& t) {
  return std::chrono::year{t.year} / std::chrono::month{static_cast<unsigned>(t.month)} /
         std::chrono::day{static_cast<unsigned>(t.day)};
}

long long daysSince1970(const CivilTime& t) { return std::chrono::sys_days(date(t)).time_since_epoch().count(); }
}  // namespace

// ok() settles month lengths and leap years: 29 February passes in 2000 but not in 1900.
bool isValid(const CivilTime& t) {
  return t.year >= 1900 && t.year <= 2099 && t.month >= 1 && t.month <= 12 && date(t).ok() && t.hour >= 0 &&
         t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

long long toSeconds(const CivilTime& t) {
  return daysSince1970(t) * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
}

CivilTime fromSeconds(long long seconds) {
  long long days = seconds / kSecondsPerDay;
  long long rest = seconds % kSecondsPerDay;
  // Division truncates towards zero, so times before 1970 need a borrow: -1 becomes day -1, second
  // 86399, which is 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
  CivilTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// 2000-01-01 is day 10957, giving 10957 + 40587 = 51544.
uint32_t modifiedJulianDay(const CivilTime& t) { return static_cast<uint32_t>(daysSince1970(t) - kMjdEpochDays); }

}  // namespace zel::mcu
