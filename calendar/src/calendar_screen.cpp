/*
 * Holds the month on show and today's date, moves between months on touches and keys, and draws
 * the result. A touch-down stores its point and shows the pressed picture; the release then acts
 * on that stored point. Month changes end in takeShownMonth, which caches the values Compose draws
 * from, so Compose does no date arithmetic of its own.
 */
#include "calendar_screen.h"

#include <string>

#include "layout.h"
#include "skin/hit_test.h"

namespace calendar {

CCalendarScreen::CCalendarScreen(skin::DialogHost& host, navitoggle::NaviHost& naviHost)
    : m_host(host), m_navi(naviHost, NAVIGATION_LEAF, CALENDAR_WINDOW_CLASS) {
  // Fills the cached month, so that the first frame has something valid to draw.
  ShowToday();
}

void CCalendarScreen::takeShownMonth() {
  m_iShownYear = m_date.Year();
  m_iShownMonth = m_date.Month();
  m_iShownDay = m_date.Day();
  m_iDaysInMonth = m_date.DaysInMonth();
  // The date is moved to the 1st just to read its weekday, then put back on the shown day.
  m_date.SetDay(1);
  m_iFirstWeekday = m_date.Weekday();
  m_date.SetDay(m_iShownDay);
}

void CCalendarScreen::ShowToday() {
  m_date.SetToday();
  m_iTodayYear = m_date.Year();
  m_iTodayMonth = m_date.Month();
  m_iTodayDay = m_date.Day();
  takeShownMonth();
}

void CCalendarScreen::ShowMonth(int year, int month) {
  // A refused date leaves the shown month as it was.
  if (!m_date.SetDate(year, month, 1)) return;
  takeShownMonth();
}

void CCalendarScreen::stepTo(int year, int month) {
  // Saved first, because ShowMonth moves the shown day to the 1st.
  const int previousDay = m_iShownDay;
  ShowMonth(year, month);
  if (previousDay > m_iDaysInMonth) {
    m_date.SetDay(m_iDaysInMonth);
    m_iShownDay = m_iDaysInMonth;
  }
}

void CCalendarScreen::YearStep(int delta) {
  const int year = m_iShownYear + delta;
  if (year < FIRST_YEAR || year > LAST_YEAR) {
    m_host.ShowMessage("YEAR RANGE OVER \n");
    return;
  }
  stepTo(year, m_iShownMonth);
}

// Only the sign of delta counts: each call moves one month, rolling from December into January of
// the next year and back. At either end of the range it stops without a message, unlike YearStep.
void CCalendarScreen::MonthStep(int delta) {
  if (delta < 0) {
    if (m_iShownYear == FIRST_YEAR && m_iShownMonth == 1) return;
    if (m_iShownMonth == 1)
      stepTo(m_iShownYear - 1, 12);
    else
      stepTo(m_iShownYear, m_iShownMonth - 1);
  } else {
    if (m_iShownYear == LAST_YEAR && m_iShownMonth == 12) return;
    if (m_iShownMonth == 12)
      stepTo(m_iShownYear + 1, 1);
    else
      stepTo(m_iShownYear, m_iShownMonth + 1);
  }
}

void CCalendarScreen::OnTouchDown(POINT point) {
  m_ptTouch = point;
  const int area = skin::HitTest(kCalendarButtons, point);
  // The month picture acts at once on touch-down; its release falls into the default case of
  // OnTouchUp.
  if (area == AREA_MONTH_PICTURE) {
    ShowToday();
    m_host.Invalidate();
    return;
  }
  if (auto pressed = skin::PressButton(kCalendarButtons, area)) m_host.DrawPressed(pressed->bitmap, pressed->at);
}

void CCalendarScreen::OnTouchUp() {
  switch (skin::HitTest(kCalendarButtons, m_ptTouch)) {
    case AREA_BACK:
      m_host.Invalidate();
      m_host.CloseDialog();
      return;
    case AREA_YEAR_PREV:
      YearStep(-1);
      break;
    case AREA_YEAR_NEXT:
      YearStep(+1);
      break;
    case AREA_MONTH_PREV:
      MonthStep(-1);
      break;
    case AREA_MONTH_NEXT:
      MonthStep(+1);
      break;
    default:
      return;
  }
  // Reached even when a step was refused, so that the pressed picture is covered again.
  m_host.Invalidate();
}

void CCalendarScreen::OnKeyCode(int key) {
  switch (key) {
    case KEY_LEFT:
      MonthStep(-1);
      break;
    case KEY_UP:
      YearStep(+1);
      break;
    case KEY_RIGHT:
      MonthStep(+1);
      break;
    case KEY_DOWN:
      YearStep(-1);
      break;
    case navitoggle::KEY_NAVI:
      m_navi.Press();
      // No redraw: the shown month has not changed.
      return;
    default:
      return;
  }
  m_host.Invalidate();
}

bool CCalendarScreen::Compose(CalendarCanvas& canvas) const {
  if (!canvas.DrawPicture(IDB_CALENDAR_BG, 0, 0)) return false;
  const std::string year = std::to_string(m_iShownYear);
  // For 2024 the first digit is picture 153 at x 49 and the last is picture 155 at x 94.
  for (size_t i = 0; i < year.size(); ++i)
    canvas.DrawPicture(kFirstYearDigit + (year[i] - '0'), kYearX + kYearPitch * static_cast<int>(i), kYearY);
  // Months count from 1 here, hence the -1: January is picture 161.
  canvas.DrawPicture(kFirstMonthPicture - 1 + m_iShownMonth, kCalendarButtons[AREA_MONTH_PICTURE].rect.left,
                     kCalendarButtons[AREA_MONTH_PICTURE].rect.top);

  const bool todaysMonth = m_iShownYear == m_iTodayYear && m_iShownMonth == m_iTodayMonth;
  int weekday = m_iFirstWeekday;
  int y = kGridY;
  for (int d = 1; d <= m_iDaysInMonth; ++d) {
    // Today is tested first, so it keeps its own style on a weekend too.
    const DayStyle& style = todaysMonth && d == m_iTodayDay            ? kTodayStyle
                            : weekday == skin::CalendarDate::kSaturday ? kSaturdayStyle
                            : weekday == skin::CalendarDate::kSunday   ? kSundayStyle
                                                                       : kWeekdayStyle;
    canvas.DrawTransparentPicture(style.base + d, kGridX + kColumnPitch * weekday, y, style.key);
    // Saturday ends a row. A 31-day month starting on a Saturday needs all six rows: the 1st
    // stands alone and the 30th and 31st land at y = 92 + 5 * 29 = 237.
    if (weekday == skin::CalendarDate::kSaturday) {
      weekday = skin::CalendarDate::kSunday;
      y += kRowPitch;
    } else {
      ++weekday;
    }
  }
  return true;
}

void CCalendarScreen::ReportMissingBackground() {
  // Shown from every paint, it would come back with each repaint the box itself causes.
  if (m_bBackgroundErrorShown) return;
  // Set before the message, so that a paint during the box returns early.
  m_bBackgroundErrorShown = true;
  m_host.ShowMessage("bmp load error !");
}

}  // namespace calendar
