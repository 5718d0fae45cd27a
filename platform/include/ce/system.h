// Memory, version, local allocation and the debug output.
#pragma once
#include "ce/types.h"

#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, size_t bytes);
HLOCAL LocalFree(HLOCAL mem);

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS status);

#define VER_PLATFORM_WIN32_CE 3
typedef struct _OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  TCHAR szCSDVersion[128];
} OSVERSIONINFO, *LPOSVERSIONINFO;
BOOL GetVersionEx(LPOSVERSIONINFO info);

// Every line goes to the board log, tagged with the time and the executable name.
void OutputDebugString(LPCTSTR text);
// printf-style wrapper around OutputDebugString.
void CeDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define RETAILMSG(cond, args)     \
  do {                            \
    if (cond) CeDebugPrintf args; \
  } while (0)
#define DEBUGMSG(cond, args) RETAILMSG(cond, args)
#define NKDbgPrintfW CeDebugPrintf
