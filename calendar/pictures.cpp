// Pictures of the calendar. Day cells are blitted with a key colour: they are drawn on the
// grid's colour so their edges blend, and the untouched cell becomes the key.
#include <cairo.h>

#include <cmath>

#include "art/describe.h"
#include "layout.h"

namespace {

using namespace art;
using namespace calendar;

// Also the colour the day cells are drawn on before keying, so a change here carries over to their
// blended edges.
constexpr Rgb kGrid{20, 28, 42};       // the day grid's field
constexpr Rgb kYearField{14, 20, 30};  // under the year digits
constexpr Rgb kDayText{232, 238, 246};
constexpr Rgb kSundayText{255, 96, 86};
constexpr Rgb kSaturdayText{110, 180, 255};
// Weekdays count from 1, so the first column starts one pitch right of kGridX. The numbers give
// left 160, top 66, right 465 and bottom 260, with room above the first row for the weekday names.
constexpr Rect kGridField{kGridX + kColumnPitch - 6, kGridY - 26, kGridX + 7 * kColumnPitch + kCellWidth + 6,
                          kGridY + (kGridRows - 1) * kRowPitch + kCellHeight + 8};
// Room for four digits of 15 pixels: x from 47 to 111, y from 62 to 89.
constexpr Rect kYearBox{kYearX - 2, kYearY - 6, kYearX + 4 * kYearPitch + 2, kYearY + 15 + 6};

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// Same formula as the screen's Compose uses for the day cells, so names and days line up: Sunday
// at 166, Saturday at 424.
int columnX(int weekday) { return kGridX + kColumnPitch * weekday; }

void background(Painter& p) {
  p.backdrop("CALENDAR", 36);
  p.backArrow(p.face(kCalendarButtons[AREA_BACK]), State::Normal);
  p.panel({8, 44, 152, 98});
  p.arrow(kCalendarButtons[AREA_YEAR_PREV].rect, Direction::Left, State::Normal);
  p.arrow(kCalendarButtons[AREA_YEAR_NEXT].rect, Direction::Right, State::Normal);
  p.fill(kYearBox, kYearField);
  p.panel({8, 102, 152, 262});
  const Rect& month = kCalendarButtons[AREA_MONTH_PICTURE].rect;
  // Filled two pixels larger on each side and then covered by the inner fill, which leaves a thin
  // accent frame.
  p.fill({month.left - 2, month.top - 2, month.right + 2, month.bottom + 2}, palette::kAccent);
  p.fill(month, kGrid);
  p.glyph(month, Glyph::Calendar, {44, 58, 80});  // covered by the month picture
  p.arrow(kCalendarButtons[AREA_MONTH_PREV].rect, Direction::Left, State::Normal);
  p.arrow(kCalendarButtons[AREA_MONTH_NEXT].rect, Direction::Right, State::Normal);

  p.panel({kGridField.left - 2, kGridField.top - 2, kGridField.right + 2, kGridField.bottom + 2});
  p.fill(kGridField, kGrid);
  for (int w = 1; w <= 7; ++w) {
    Rgb colour = w == 1 ? kSundayText : w == 7 ? kSaturdayText : palette::kDimText;
    p.text({columnX(w) - 4, kGridY - 22, columnX(w) + kCellWidth + 4, kGridY - 6}, kWeekdays[w - 1], Face::ArialBlack,
           11, colour);
  }
  // Hairlines between the rows of the grid.
  for (int row = 1; row < kGridRows; ++row) {
    // Midway between two rows of cells: the first line is at 114, between a cell ending at 107 and
    // the next starting at 121.
    int y = kGridY + row * kRowPitch - 7;
    p.fill({kGridField.left + 4, y, kGridField.right - 4, y + 1}, {40, 52, 72});
  }
}

Picture day(const DayStyle& style, int d, Rgb ink, bool today) {
  std::string text = std::to_string(d);
  // The text is captured by value because the drawing function outlives this call inside the
  // returned picture.
  Picture picture{style.base + d, kCellWidth, kCellHeight, "day " + text, [text, ink, today](Painter& p) {
                    if (today) p.button({3, 0, kCellWidth - 3, kCellHeight}, "", State::Highlight);
                    p.text(p.bounds(), text, Face::ArialBlack, 12, today ? Rgb{24, 18, 6} : ink);
                  }};
  // The key comes from the same DayStyle that Compose passes when blitting, so the two cannot
  // drift apart.
  picture.colourKey = ColourKey{style.key, kGrid};
  return picture;
}

// Winter blue, spring green, summer gold, autumn rust.
Rgb seasonOf(int month) {
  static const Rgb kSeasons[4] = {{60, 120, 200}, {70, 170, 90}, {230, 170, 40}, {200, 100, 40}};
  // Takes months 1 to 12. The remainder puts December (0) with January and February in the first
  // group; March gives 3 / 3 = 1, November 11 / 3 = 3.
  return kSeasons[(month % 12) / 3];
}

// Month counts from 0 here, so January is picture 161. The size, 127 by 108, is that of the month
// area in the layout.
Picture monthPicture(int month) {
  return {kFirstMonthPicture + month, 127, 108, kMonths[month], [month](Painter& p) {
            Rgb season = seasonOf(month + 1);
            p.verticalGradient(p.bounds(), season, {12, 16, 26});
            p.text({0, 8, 127, 70}, std::to_string(month + 1), Face::ArialBlack, 48, palette::kWhite);
            p.text({2, 74, 125, 102}, kMonths[month], Face::ArialBlack, 0, palette::kText);
          }};
}

}  // namespace

// Picture numbers and sizes must agree with the layout: 136 to 146 are the pressed pictures named
// in kCalendarButtons, each as large as its touch area.
art::Program art::describeProgram() {
  Program program{"ZelAlmanac"};
  auto& b = program.bitmaps;
  b.push_back(screenPicture(IDB_CALENDAR_BG, "calendar", background));
  b.push_back(backPicture(136, 32, 32));
  b.push_back(arrowPicture(144, 32, 31, Direction::Left));
  b.push_back(arrowPicture(146, 32, 31, Direction::Right));
  b.push_back(arrowPicture(140, 32, 32, Direction::Left));
  b.push_back(arrowPicture(142, 32, 32, Direction::Right));
  for (int digit = 0; digit <= 9; ++digit) {
    std::string text = std::to_string(digit);
    b.push_back({kFirstYearDigit + digit, 15, 15, "year digit " + text, [text](Painter& p) {
                   // Year digits are copied without a key colour, so each brings the year box's
                   // own background.
                   p.fill(p.bounds(), kYearField);
                   p.text(p.bounds(), text, Face::ArialBlack, 14, palette::kAmber);
                 }});
  }
  for (int month = 0; month < 12; ++month) b.push_back(monthPicture(month));
  // A date can fall on any weekday or be today, so each needs all four styles. The numbers do not
  // collide: weekdays take 173 to 203, Sundays 210 to 240, Saturdays 241 to 271 and today 273 to
  // 303.
  for (int d = 1; d <= 31; ++d) {
    b.push_back(day(kWeekdayStyle, d, kDayText, false));
    b.push_back(day(kSundayStyle, d, kSundayText, false));
    b.push_back(day(kSaturdayStyle, d, kSaturdayText, false));
    b.push_back(day(kTodayStyle, d, kDayText, true));
  }
  program.screens.assign(std::begin(kScreens), std::end(kScreens));
  program.icons.push_back({128, "31"});
  // Number and class must match what CCalendarDlg passes to its base class.
  program.dialogs.push_back({102, "ZEL_CALENDAR", "ZEL_CALENDAR", "System", 8});
  return program;
}
