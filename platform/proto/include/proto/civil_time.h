// Calendar arithmetic shared by both ends: the device clock travels as milliseconds
// since 1970-01-01 (device local time) and is shown as a civil date and time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zel::proto {

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday; filled by fromEpochMs
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// False for impossible dates and times: month 13, day 0, 31 April, 29 February 2025, hour 24 ...
bool isValidCivilTime(const CivilTime& t);
int64_t toEpochMs(const CivilTime& t);
CivilTime fromEpochMs(int64_t ms);
// "YYYY-MM-DDTHH:MM:SS", nothing for a malformed or impossible one.
std::optional<CivilTime> parseIsoTime(const std::string& text);
std::string formatIsoTime(const CivilTime& t);

}  // namespace zel::proto
