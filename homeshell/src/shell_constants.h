// Key codes, timers and program paths of the home shell.
#pragma once
#include "ce/types.h"
#include "linkmsg/link_frame.h"

// The key value that asks the microcontroller for its firmware version.
inline constexpr int VERSION_QUERY_KEY = 31;

// Press-and-hold: a first timer, then its repeat.
inline constexpr UINT TIMER_HOLD_UP_REPEAT = 104;
// Timer ids must stay distinct, since starting a timer under an id already in use on the same
// window replaces the running one.
inline constexpr UINT TIMER_HOLD_UP_FIRST = 105;
inline constexpr UINT TIMER_HOLD_DOWN_REPEAT = 106;
inline constexpr UINT TIMER_HOLD_DOWN_FIRST = 107;
inline constexpr UINT TIMER_BACKLIGHT_HOLD = 108;
inline constexpr UINT TIMER_IDENT_POLL = 109;
inline constexpr UINT TIMER_APP_POLL = 111;
inline constexpr UINT TIMER_EXIT_GESTURE = 114;
inline constexpr UINT TIMER_WARNING = 115;
inline constexpr UINT TIMER_VERSION_POLL = 116;
inline constexpr UINT TIMER_DATETIME = 117;
inline constexpr UINT TIMER_TONE_RESEND = 118;
inline constexpr UINT TIMER_UPDATE_LOCK = 119;
inline constexpr UINT TIMER_NO_PAINT = 777;
inline constexpr UINT TIMER_INPUT_LOCK = 999;

// Periods are in milliseconds.
inline constexpr UINT IDENT_POLL_MS = 500;
inline constexpr UINT VERSION_POLL_MS = 500;
inline constexpr UINT APP_POLL_MS = 1000;
// About 11 repeats a second for up; the 60 ms for down give about 16.
inline constexpr UINT HOLD_UP_REPEAT_MS = 90;
inline constexpr UINT HOLD_DOWN_REPEAT_MS = 60;
inline constexpr UINT EXIT_GESTURE_MS = 5000;
// showWarning starts TIMER_WARNING with this period each time it is called.
inline constexpr UINT WARNING_MS = 2000;
inline constexpr UINT DATETIME_MS = 60000;
inline constexpr UINT UPDATE_LOCK_MS = 3000;
inline constexpr UINT NO_PAINT_MS = 100;
inline constexpr UINT INPUT_LOCK_MS = 1000;

// Has no trailing backslash because each leaf below begins with one: joined with ROUTESTART_LEAF
// it gives \ResidentFlash\IGO\RouteStart.exe.
inline constexpr const char* FLASH_ROOT = "\\ResidentFlash";
// A full path, not to be joined with FLASH_ROOT. The file name appears again as HUB_PROCESS in
// link_registration.cpp, which looks for the running process by it, so the two must change
// together.
inline constexpr const char* LINKHUB_PATH = "\\ResidentFlash\\App\\LinkHub.exe";
inline constexpr const char* RIDEVU_PATH = "\\ResidentFlash\\App\\RidEvu.exe";
inline constexpr const char* ROUTESTART_LEAF = "\\IGO\\RouteStart.exe";
inline constexpr const char* CALCULATOR_LEAF = "\\App\\RidEdiruzO2.exe";
inline constexpr const char* CALENDAR_LEAF = "\\App\\ZelAlmanacV2.exe";
// RestoreLastApplication starts this for APP_MP3 and PICTURE_LEAF for APP_PICTURE.
inline constexpr const char* MUSIC_LEAF = "\\App\\ZE3voduzuR2.exe";
inline constexpr const char* PICTURE_LEAF = "\\App\\VIZOreRavivoV2.exe";
// Lies on the storage card and not in the flash, so it is given in full.
inline constexpr const char* CARDFLASH_PATH = "\\Storage Card\\__swup__\\cardflash.exe";

inline constexpr const char* SHELL_TITLE = "ZEV_OZUZ";
inline constexpr const char* SHELL_QUEUE_NAME = "ZEV_OZUZMENU_MQUEUENAME";
inline constexpr const char* OSD_STARTER_CLASS = "DIDURIV_40UDE";

// Message to the navigation window when the source leaves the unit's own media.
inline constexpr UINT NAVI_SOURCE_CHANGED = 0xC3;
