/*
 * Reports a fixed Windows CE version, 5.0 build 1400, to a caller that has set a large enough
 * dwOSVersionInfoSize.
 */
#include <cstring>

#include "ce/errors.h"
#include "ce/system.h"

BOOL GetVersionEx(LPOSVERSIONINFO info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 1400;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return TRUE;
}
