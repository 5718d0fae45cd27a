#include "clock_frame.h"

#include "home_shell.h"

namespace {

constexpr uint8_t HOUR_BITS = 0x3F;
constexpr uint8_t MJD_FLAG = 0x40;

}  // namespace

CivilDate DateFromModifiedJulianDay(uint32_t mjd) {
  const double day = mjd;
  const int yearPrime = static_cast<int>((day - 15078.2) / 365.25);
  const int yearDays = static_cast<int>(yearPrime * 365.25);
  const int monthPrime = static_cast<int>((day - 14956.1 - yearDays) / 30.6001);
  const int dayOfMonth = static_cast<int>(mjd) - 14956 - yearDays - static_cast<int>(monthPrime * 30.6001);
  const int k = monthPrime == 14 || monthPrime == 15 ? 1 : 0;
  return CivilDate{yearPrime + k + 1900, monthPrime - 1 - 12 * k, dayOfMonth};
}

std::array<uint8_t, 7> ClockPayload(const SYSTEMTIME& time) {
  return {static_cast<uint8_t>(time.wHour),     static_cast<uint8_t>(time.wMinute), static_cast<uint8_t>(time.wSecond),
          static_cast<uint8_t>(time.wDay),      static_cast<uint8_t>(time.wMonth),  static_cast<uint8_t>(time.wYear),
          static_cast<uint8_t>(time.wYear >> 8)};
}

bool IsValidClock(const SYSTEMTIME& time) {
  return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 &&
         skin::CalendarDate::IsValid(time.wYear, time.wMonth, time.wDay);
}

// A frame dated by Modified Julian Day keeps the running time of day, and the
// microcontroller is told the converted date. Its plain date bytes are not applied
// first: they are the day number's bytes, not a date. A frame whose fields make no
// time, or a day number outside the conversion's range, is neither applied nor sent
// back; the edit time keeps what it had.
void CHomeShell::decodeClockFrame() {
  const uint8_t d0 = dataByte(0);
  SYSTEMTIME time = m_dateTime.m_stEdit;
  if (!(d0 & MJD_FLAG)) {
    time.wHour = d0 & HOUR_BITS;
    time.wMinute = dataByte(1);
    time.wSecond = dataByte(2);
    time.wDay = dataByte(3);
    time.wMonth = dataByte(4);
    time.wYear = static_cast<WORD>(dataByte(5) + 256 * dataByte(6));
    if (!IsValidClock(time)) return;
    m_dateTime.m_stEdit = time;
    m_host.SetClock(time);
    return;
  }
  const uint32_t mjd =
      uint32_t{dataByte(3)} << 24 | uint32_t{dataByte(4)} << 16 | uint32_t{dataByte(5)} << 8 | uint32_t{dataByte(6)};
  const CivilDate date = DateFromModifiedJulianDay(mjd);
  // A year beyond a WORD would be cut to another, maybe invalid, date.
  if (!skin::CalendarDate::IsValid(date.year, date.month, date.day) || date.year > 0xFFFF) return;
  time = m_host.LocalTime();
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  m_dateTime.m_stEdit = time;
  m_host.SetClock(time);
  const auto payload = ClockPayload(time);
  SendLinkCommand(LINK_CMD_CLOCK_SET, 0, payload.data(), static_cast<int>(payload.size()));
}
