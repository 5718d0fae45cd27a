// sdupdll: the operating-system updater the card update program links. It installs
// the image "\Storage Card\__osup__\NK.img" (package/os_image.h) when its signature
// verifies with the device's update key and its version is newer than the running
// one, and tells the caller's window how it goes.
#pragma once
#include "ce/ce.h"

// Posted to the caller's window, wParam:
inline constexpr UINT UM_OSUPDATE = WM_USER + 98;  // 0x462
inline constexpr WPARAM OSUP_STARTED = 21;
inline constexpr WPARAM OSUP_INSTALLED = 22;  // active after the unit's restart
inline constexpr WPARAM OSUP_CURRENT = 23;    // the running image is as new or newer
inline constexpr WPARAM OSUP_ERROR = 33;      // missing, corrupt or unsigned image, or the install failed

// Runs the whole update on the calling thread (seconds, as flash is written);
// posts 21 first and exactly one of 22, 23, 33 last. The result is that report.
int start_sdcard_update(HWND window);
