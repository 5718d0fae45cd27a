#pragma once
// Calendar time of the microcontroller's clock, and the Modified Julian Day of RDS clock-time.
#include <cstdint>

namespace zel::mcu {

struct CivilTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

bool isValid(const CivilTime& time);
long long toSeconds(const CivilTime& time);  // seconds since 1970-01-01 00:00, no time zone
CivilTime fromSeconds(long long seconds);
uint32_t modifiedJulianDay(const CivilTime& time);

}  // namespace zel::mcu
