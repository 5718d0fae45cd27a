// The device clock: the host clock plus the board's offset. The device keeps no
// time zone, so system time and local time are the same.
#include <chrono>

#include "ce/errors.h"
#include "ce/timeapi.h"
#include "core/board_call.h"
#include "proto/civil_time.h"
#include "proto/core_ops.h"

namespace {
using zel::proto::CivilTime;

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 116444736000000000LL;

int64_t hostNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// wDayOfWeek is not carried over, so the weekday a caller puts in the structure has no effect.
CivilTime toCivil(const SYSTEMTIME& st) {
  return CivilTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, 0};
}

void toSystemTime(const CivilTime& t, LPSYSTEMTIME st) {
  st->wYear = static_cast<WORD>(t.year);
  st->wMonth = static_cast<WORD>(t.month);
  st->wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
  st->wDay = static_cast<WORD>(t.day);
  st->wHour = static_cast<WORD>(t.hour);
  st->wMinute = static_cast<WORD>(t.minute);
  st->wSecond = static_cast<WORD>(t.second);
  st->wMilliseconds = static_cast<WORD>(t.millisecond);
}
}  // namespace

void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  auto* c = ce::Connection::tryGet();
  // Without a connection the offset counts as zero and the host's own time is given, since this
  // call has no way to report failure.
  int64_t offset = c ? c->clockOffsetMs() : 0;
  toSystemTime(zel::proto::fromEpochMs(hostNowMs() + offset), st);
}

BOOL SetLocalTime(const SYSTEMTIME* st) {
  if (!st || !zel::proto::isValidCivilTime(toCivil(*st))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The host clock is left alone and only the difference is kept: a host at 10000 ms and a wanted
  // 70000 ms give 60000, which GetLocalTime adds back.
  int64_t offset = zel::proto::toEpochMs(toCivil(*st)) - hostNowMs();
  // The board must take the offset before the local copy changes, so a failure leaves this process
  // with the clock it had.
  if (!ce::askBoard<zel::proto::core::SetClock>({offset})) return FALSE;
  ce::Connection::tryGet()->setClockOffsetMs(offset);
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME st) { GetLocalTime(st); }
BOOL SetSystemTime(const SYSTEMTIME* st) { return SetLocalTime(st); }

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!st || !ft || !zel::proto::isValidCivilTime(toCivil(*st))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Milliseconds become 100-ns ticks and then move to the 1601 epoch: one second after 1970 is
  // 10000000 + 116444736000000000 = 116444736010000000.
  auto ticks = static_cast<uint64_t>(zel::proto::toEpochMs(toCivil(*st)) * 10000 + kFileTimeEpochOffset);
  ft->dwLowDateTime = static_cast<DWORD>(ticks);
  ft->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t ticks = (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
  // A value with the top bit set would turn negative in the signed conversion below.
  if (ticks > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The division drops what is below a millisecond: 19999 ticks past 1970 give 1 ms. A time before
  // 1970 gives a negative number, rounded toward zero.
  int64_t ms = (static_cast<int64_t>(ticks) - kFileTimeEpochOffset) / 10000;
  toSystemTime(zel::proto::fromEpochMs(ms), st);
  return TRUE;
}

// The same copy serves both directions, and both pointers may name one object.
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local = *ft;
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) { return FileTimeToLocalFileTime(local, ft); }
