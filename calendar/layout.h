// The calendar's screen: touch areas, the year digits, the month picture and the day grid.
#pragma once
#include "art/colour.h"
#include "art/layout_types.h"

namespace calendar {

using art::Button;
using art::Rect;
using art::ScreenLayout;

inline constexpr int IDB_CALENDAR_BG = 129;

enum CalendarArea { AREA_BACK, AREA_YEAR_PREV, AREA_YEAR_NEXT, AREA_MONTH_PREV, AREA_MONTH_NEXT, AREA_MONTH_PICTURE };

inline constexpr Button kCalendarButtons[] = {
    {{445, 2, 477, 34}, 136},  {{14, 58, 46, 89}, 144},    {{114, 58, 146, 89}, 146},
    {{34, 222, 66, 254}, 140}, {{96, 222, 128, 254}, 142}, {{16, 108, 143, 216}},
};

// Year: digit i at x = kYearX + kYearPitch * i, picture kFirstYearDigit + value.
inline constexpr int kFirstYearDigit = 151;
inline constexpr int kYearX = 49;
inline constexpr int kYearPitch = 15;
inline constexpr int kYearY = 68;

// Month pictures January..December at the month picture's corner.
inline constexpr int kFirstMonthPicture = 161;

// Day grid: column x = kGridX + kColumnPitch * weekday (1 Sunday .. 7 Saturday), rows
// from kGridY every kRowPitch.
inline constexpr int kGridX = 123;
inline constexpr int kColumnPitch = 43;
inline constexpr int kGridY = 92;
inline constexpr int kRowPitch = 29;
inline constexpr int kGridRows = 6;
inline constexpr int kCellWidth = 35;
inline constexpr int kCellHeight = 15;

// Day d of a style is picture base + d, blitted with the style's key colour.
struct DayStyle {
  int base;
  art::Rgb key;
};
inline constexpr DayStyle kWeekdayStyle{172, {0, 0, 240}};
inline constexpr DayStyle kSundayStyle{209, {0, 0, 240}};
inline constexpr DayStyle kSaturdayStyle{240, {2, 2, 253}};
inline constexpr DayStyle kTodayStyle{272, {2, 2, 252}};

inline constexpr ScreenLayout kScreens[] = {{IDB_CALENDAR_BG, kCalendarButtons}};

}  // namespace calendar
