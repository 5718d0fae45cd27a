// The calendar's window logic: the shown month and today, navigation by touch and keys,
// and the frame, behind its dialog window; window thread only.
#pragma once
#include "calendar_canvas.h"
#include "navitoggle/navi_toggle.h"
#include "skin/calendar_date.h"
#include "skin/dialog_host.h"

namespace calendar {

inline constexpr const char* CALENDAR_WINDOW_CLASS = "ZEL_CALENDAR";
inline constexpr const char* CALENDAR_WINDOW_TITLE = "ZEL_CALENDAR";
inline constexpr const char* NAVIGATION_LEAF = "\\IGO\\RouteStart.exe";
inline constexpr int FIRST_YEAR = 1980;
inline constexpr int LAST_YEAR = 2050;

inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;

class CCalendarScreen {
 public:
  // Shows today's month.
  CCalendarScreen(skin::DialogHost& host, navitoggle::NaviHost& naviHost);

  void OnTouchDown(POINT point);
  // Acts on the touch-down point, wherever the finger is lifted.
  void OnTouchUp();
  // Examined before the dialog's own keyboard handling.
  void OnKeyCode(int key);
  // False when the background is missing: nothing is drawn then.
  bool Compose(CalendarCanvas& canvas) const;
  // After a paint that found no background; the message is shown once only.
  void ReportMissingBackground();

  // Today's month, today read again; or the month of (year, month).
  void ShowToday();
  void ShowMonth(int year, int month);

  void YearStep(int delta);
  void MonthStep(int delta);

  int ShownYear() const { return m_iShownYear; }
  int ShownMonth() const { return m_iShownMonth; }
  int ShownDay() const { return m_iShownDay; }
  int FirstWeekday() const { return m_iFirstWeekday; }
  int DaysInMonth() const { return m_iDaysInMonth; }

 private:
  // The date object holds the month to show; shown members and first weekday follow.
  void takeShownMonth();
  // A step's month; a previous day past its end becomes its last day.
  void stepTo(int year, int month);

  skin::DialogHost& m_host;
  navitoggle::NaviToggle m_navi;
  skin::CalendarDate m_date;
  int m_iTodayYear = 0;
  int m_iTodayMonth = 0;
  int m_iTodayDay = 0;
  int m_iShownYear = 0;
  int m_iShownMonth = 0;
  int m_iShownDay = 0;
  int m_iDaysInMonth = 0;
  int m_iFirstWeekday = 0;
  POINT m_ptTouch{0, 0};
  bool m_bBackgroundErrorShown = false;
};

}  // namespace calendar
