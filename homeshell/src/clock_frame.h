// The clock frame of the microcontroller and the clock payload sent back.
#pragma once
#include <array>
#include <cstdint>

#include "ce/types.h"

struct CivilDate {
  int year;
  int month;
  int day;
};

// The RDS clock-time conversion of a Modified Julian Day.
CivilDate DateFromModifiedJulianDay(uint32_t mjd);

// A time the clock can be set to: a real date, hour 0..23, minute and second 0..59.
bool IsValidClock(const SYSTEMTIME& time);

// Hour, minute, second, day, month, year low and high byte.
std::array<uint8_t, 7> ClockPayload(const SYSTEMTIME& time);
