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
  return {static_cast<uint8_t>(time.wHour),  static_cast<uint8_t>(time.wMinute), static_cast<uint8_t>(time.wSecond),
          static_cast<uint8_t>(time.wDay),   static_cast<uint8_t>(time.wMonth),  static_cast<uint8_t>(time.wYear),
          static_cast<uint8_t>(time.wYear >> 8)};
}

// A frame dated by Modified Julian Day keeps the running time of day, and the
// microcontroller is told the converted date. Its plain date bytes are not applied
// first: they are the day number's bytes, not a date. A day number outside the
// conversion's range gives no date; it is neither applied nor sent back.
void CHomeShell::decodeClockFrame() {
  const uint8_t d0 = dataByte(0);
  if (!(d0 & MJD_FLAG)) {
    m_stEdit.wHour = d0 & HOUR_BITS;
    m_stEdit.wMinute = dataByte(1);
    m_stEdit.wSecond = dataByte(2);
    m_stEdit.wDay = dataByte(3);
    m_stEdit.wMonth = dataByte(4);
    m_stEdit.wYear = static_cast<WORD>(dataByte(5) + 256 * dataByte(6));
    m_host.SetClock(m_stEdit);
    return;
  }
  const uint32_t mjd = uint32_t{dataByte(3)} << 24 | uint32_t{dataByte(4)} << 16 | uint32_t{dataByte(5)} << 8 |
                       uint32_t{dataByte(6)};
  const CivilDate date = DateFromModifiedJulianDay(mjd);
  if (!skin::CalendarDate::IsValid(date.year, date.month, date.day)) return;
  m_stEdit = m_host.LocalTime();
  m_stEdit.wYear = static_cast<WORD>(date.year);
  m_stEdit.wMonth = static_cast<WORD>(date.month);
  m_stEdit.wDay = static_cast<WORD>(date.day);
  m_host.SetClock(m_stEdit);
  const auto payload = ClockPayload(m_stEdit);
  SendLinkCommand(LINK_CMD_CLOCK_SET, 0, payload.data(), static_cast<int>(payload.size()));
}
