// The device clock: an offset kept by the board over the host clock, kept across reboots.
#pragma once
#include "ce/types.h"

void GetLocalTime(LPSYSTEMTIME st);
// Refuses an impossible date or time (day 0, 31 April, hour 24 ...) with FALSE.
BOOL SetLocalTime(const SYSTEMTIME* st);
void GetSystemTime(LPSYSTEMTIME st);
BOOL SetSystemTime(const SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft);
