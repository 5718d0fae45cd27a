// The date and time screen: field selection, date and time steps on the edit time,
// its drawing in 12- and 24-hour mode, and apply-and-leave, which sets the clock,
// tells the microcontroller and keeps the 12/24-hour choice.
#include <algorithm>

#include "clock_frame.h"
#include "home_shell.h"
#include "shell_constants.h"

using namespace homeshell;

namespace {

// The order carries meaning: a value is the position in kFieldButtons, dateTimeKey moves by adding
// or subtracting one, and range tests rely on year to day being adjacent.
enum DateField { FIELD_NONE, FIELD_YEAR, FIELD_MONTH, FIELD_DAY, FIELD_AMPM, FIELD_HOUR, FIELD_MINUTE };
// Values index kDateTimeButtons, so the order here must match that table.
enum DateButton {
  BTN_BACK,
  BTN_DATE_MINUS,
  BTN_YEAR,
  BTN_MONTH,
  BTN_DAY,
  BTN_DATE_PLUS,
  BTN_TIME_MINUS,
  BTN_AMPM,
  BTN_HOUR,
  BTN_MINUTE,
  BTN_TIME_PLUS,
  BTN_HOUR_MODE
};
constexpr int YEAR_MIN = 1950;
// Indexed by DateField. The -1 holds the place of FIELD_NONE and matches no button, so BTN_DAY is
// found at position 3, which is FIELD_DAY.
constexpr int kFieldButtons[] = {-1, BTN_YEAR, BTN_MONTH, BTN_DAY, BTN_AMPM, BTN_HOUR, BTN_MINUTE};
constexpr int DATE_FONT_HEIGHT = 15;
constexpr UINT CENTRED = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr COLORREF kValueColour = RGB(0, 0, 0);

RECT boxOf(int button) {
  const art::Rect& r = kDateTimeButtons[button].rect;
  return RECT{r.left, r.top, r.right, r.bottom};
}

// A day the edited month does not have becomes its last.
void clampDay(SYSTEMTIME& time) {
  // With 31 March stepped back to February, the day becomes 28 or 29. A month without a positive
  // day count leaves the day alone.
  const int last = skin::CalendarDate::DaysInMonthOf(time.wYear, time.wMonth);
  if (last > 0 && time.wDay > last) time.wDay = static_cast<WORD>(last);
}

}  // namespace

// On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
std::string HourText(int hour, bool twentyFourHour) {
  if (twentyFourHour) return std::to_string(hour);
  const int shown = hour % 12;
  return std::to_string(shown == 0 ? 12 : shown);
}

void CHomeShell::openDateTime() {
  m_host.StartTimer(TIMER_DATETIME, DATETIME_MS);
  GoScreen(SCR_DATETIME, IDB_DATETIME_BG);
  m_dateTime.m_iDateField = FIELD_NONE;
  SendLinkCommand(LINK_CMD_CLOCK);
  // Steps work on this copy, not on the running clock, which applyDateTime sets on leaving.
  // decodeClockFrame writes the same copy.
  m_dateTime.m_stEdit = m_host.LocalTime();
}

// The microcontroller is told only a time the clock accepts; the 12/24-hour choice is
// kept whatever the clock did.
void CHomeShell::applyDateTime() {
  m_host.StopTimer(TIMER_DATETIME);
  m_iRow = 0;
  GoScreen(SCR_SETUP, IDB_SETUP_BG);
  const SYSTEMTIME& edit = m_dateTime.m_stEdit;
  if (IsValidClock(edit)) {
    const auto payload = ClockPayload(edit);
    SendLinkCommand(LINK_CMD_CLOCK_SET, 0, payload.data(), static_cast<int>(payload.size()));
    m_host.SetClock(edit);
  }
  m_host.ReplaceStateFile(TIME_SYSTEM_FILE, EncodeHourMode(m_dateTime.m_b24Hour));
}

void CHomeShell::stepDate(int direction) {
  SYSTEMTIME& t = m_dateTime.m_stEdit;
  switch (m_dateTime.m_iDateField) {
    case FIELD_YEAR:
      // At 1950 a step down leaves the year as it is. The clamp afterwards matters for 29
      // February, which becomes 28 in a common year.
      if (direction > 0 || t.wYear > YEAR_MIN) t.wYear = static_cast<WORD>(t.wYear + direction);
      clampDay(t);
      break;
    case FIELD_MONTH:
      // Adding 11 shifts the month to count from 0 and keeps the sum from going negative: January
      // back gives 11 % 12 + 1 = 12, December forward gives 24 % 12 + 1 = 1.
      t.wMonth = static_cast<WORD>((t.wMonth + 11 + direction) % 12 + 1);
      clampDay(t);
      break;
    case FIELD_DAY: {
      // std::clamp needs its upper bound to be no less than the lower, hence at least 1. The day
      // wraps within its month: in a month of 30 days, 30 steps up to 1 and 1 steps down to 30.
      const int last = std::max(1, skin::CalendarDate::DaysInMonthOf(t.wYear, t.wMonth));
      const int day = std::clamp<int>(t.wDay, 1, last) + direction;
      t.wDay = static_cast<WORD>(day < 1 ? last : day > last ? 1 : day);
      break;
    }
    default:
      break;
  }
}

void CHomeShell::stepTime(int direction) {
  SYSTEMTIME& t = m_dateTime.m_stEdit;
  switch (m_dateTime.m_iDateField) {
    case FIELD_AMPM:
      // Moves by half a day within the same date: 9 becomes 21, 21 becomes 9 and 0 becomes 12.
      t.wHour = static_cast<WORD>(t.wHour < 12 ? t.wHour + 12 : t.wHour - 12);
      break;
    case FIELD_HOUR:
      // Adding 24 keeps a step down from 0 positive, giving 23. Passing midnight does not change
      // the date.
      t.wHour = static_cast<WORD>((t.wHour + 24 + direction) % 24);
      break;
    case FIELD_MINUTE:
      // Wraps in the same way, 59 to 0 and 0 to 59, with no carry into the hour.
      t.wMinute = static_cast<WORD>((t.wMinute + 60 + direction) % 60);
      break;
    default:
      break;
  }
}

void CHomeShell::runDateTimeAction(int index) {
  switch (index) {
    case BTN_BACK:
      applyDateTime();
      break;
    case BTN_DATE_MINUS:
    case BTN_DATE_PLUS:
      // The date buttons act only on a selected date field; with the hour selected, stepDate falls
      // to its default and changes nothing. stepTime mirrors this.
      stepDate(index == BTN_DATE_PLUS ? 1 : -1);
      break;
    case BTN_TIME_MINUS:
    case BTN_TIME_PLUS:
      stepTime(index == BTN_TIME_PLUS ? 1 : -1);
      break;
    case BTN_AMPM:
      // In 24-hour mode paintDateTime covers this box, so a touch must not select it.
      if (!m_dateTime.m_b24Hour) m_dateTime.m_iDateField = FIELD_AMPM;
      break;
    case BTN_HOUR_MODE:
      m_dateTime.m_b24Hour = !m_dateTime.m_b24Hour;
      // Clearing the selection keeps AM/PM from staying selected beneath its cover.
      m_dateTime.m_iDateField = FIELD_NONE;
      break;
    default: {
      // The position of the button is the field number, so BTN_HOUR at position 5 selects
      // FIELD_HOUR. A button not listed leaves the selection unchanged.
      const int* field = std::find(std::begin(kFieldButtons), std::end(kFieldButtons), index);
      if (field != std::end(kFieldButtons)) m_dateTime.m_iDateField = static_cast<int>(field - kFieldButtons);
      break;
    }
  }
  m_host.Invalidate();
}

// Up from no field stays there; the AM/PM field is passed over going down.
void CHomeShell::dateTimeKey(int code) {
  int& field = m_dateTime.m_iDateField;
  const bool onDate = field >= FIELD_YEAR && field <= FIELD_DAY;
  const bool onTime = field == FIELD_HOUR || field == FIELD_MINUTE;
  switch (code) {
    case KEY_LEFT:
    case KEY_RIGHT:
      if (onDate)
        stepDate(code == KEY_RIGHT ? 1 : -1);
      else if (onTime)
        stepTime(code == KEY_RIGHT ? 1 : -1);
      break;
    case KEY_UP:
      // Year wraps up to minute; otherwise the previous enum value is taken.
      if (field != FIELD_NONE) field = field == FIELD_YEAR ? FIELD_MINUTE : field - 1;
      break;
    case KEY_DOWN:
      // Day jumps from 3 to 5 to skip AM/PM, minute wraps to year, and no selection becomes year
      // through the plain increment.
      field = field == FIELD_DAY ? FIELD_HOUR : field == FIELD_MINUTE ? FIELD_YEAR : field + 1;
      break;
    default:
      return;
  }
  // The row picks the highlighted label, 1 for date and 2 for time. FIELD_AMPM matches neither
  // range, so moving up from the hour keeps the time label lit.
  if (code == KEY_UP || code == KEY_DOWN) {
    if (field >= FIELD_YEAR && field <= FIELD_DAY)
      m_iRow = 1;
    else if (field == FIELD_HOUR || field == FIELD_MINUTE)
      m_iRow = 2;
  }
  m_host.Invalidate();
}

void CHomeShell::paintDateTime(skin::Canvas& canvas) const {
  const int field = m_dateTime.m_iDateField;
  // The lower bound matters: the -1 stored for FIELD_NONE would index kDateTimeButtons before its
  // start.
  if (field > FIELD_NONE && field <= FIELD_MINUTE) {
    const art::Rect& box = kDateTimeButtons[kFieldButtons[field]].rect;
    canvas.DrawPicture(field == FIELD_YEAR ? IDB_FIELD_WIDE : IDB_FIELD, box.left, box.top);
  }
  // Drawn after the selection picture so that the values stay readable on top of it.
  paintDateTimeValues(canvas);
  // The cover has to come after the field picture and the values, or they would show through in
  // the AM/PM box.
  if (m_dateTime.m_b24Hour) {
    canvas.DrawPicture(IDB_AMPM_COVER, kAmPmCoverRect.left, kAmPmCoverRect.top);
    canvas.DrawPicture(IDB_BADGE_24, kBadge24Rect.left, kBadge24Rect.top);
  }
  if (m_iRow == 1) canvas.DrawPicture(IDB_DATE_LABEL_HIGHLIGHT, kDateLabel.left, kDateLabel.top);
  if (m_iRow == 2) canvas.DrawPicture(IDB_TIME_LABEL_HIGHLIGHT, kTimeLabel.left, kTimeLabel.top);
}

void CHomeShell::paintDateTimeValues(skin::Canvas& canvas) const {
  const SYSTEMTIME& t = m_dateTime.m_stEdit;
  auto text = [&](const std::string& value, int button) {
    canvas.DrawText(value, boxOf(button), DATE_FONT_HEIGHT, kValueColour, CENTRED);
  };
  text(std::to_string(t.wYear), BTN_YEAR);
  text(std::to_string(t.wMonth), BTN_MONTH);
  text(std::to_string(t.wDay), BTN_DAY);
  if (!m_dateTime.m_b24Hour) text(t.wHour < 12 ? "AM" : "PM", BTN_AMPM);
  text(HourText(t.wHour, m_dateTime.m_b24Hour != 0), BTN_HOUR);
  text(std::to_string(t.wMinute), BTN_MINUTE);
}
