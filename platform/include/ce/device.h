// Device controls, device-change notifications and sound.
#pragma once
#include "ce/types.h"

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPVOID overlapped);

// User notifications: the suite uses only the event trigger for device changes,
// whose application is "\\.\Notifications\NamedEvents\NAME" (sets the named event NAME).
#define CNT_EVENT 1
#define NOTIFICATION_EVENT_DEVICE_CHANGE 6
typedef struct UserNotificationTrigger {
  DWORD dwSize;
  DWORD dwType;
  DWORD dwEvent;
  LPTSTR lpszApplication;
  LPTSTR lpszArguments;
  SYSTEMTIME stStartTime;
  SYSTEMTIME stEndTime;
} CE_NOTIFICATION_TRIGGER, *PCE_NOTIFICATION_TRIGGER;
typedef struct UserNotificationType {
  DWORD ActionFlags;
  LPTSTR pwszDialogTitle;
  LPTSTR pwszDialogText;
  LPTSTR pwszSound;
  DWORD nMaxSound;
  DWORD dwReserved;
} CE_USER_NOTIFICATION, *PCE_USER_NOTIFICATION;
HANDLE CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* userNotification);
BOOL CeClearUserNotification(HANDLE notification);

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u
#define SND_RESOURCE 0x00040004u
BOOL PlaySound(LPCTSTR sound, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCTSTR sound, UINT flags);
