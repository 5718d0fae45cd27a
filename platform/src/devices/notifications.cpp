// User notifications: only the event trigger for device changes exists here; the
// board sets the named event of the application on every SD card insert and removal.
#include "ce/device.h"
#include "ce/errors.h"
#include "core/board_call.h"
#include "proto/device_ops.h"

namespace {
// Notification handles are the board's ids in a range of their own.
constexpr uintptr_t kNotificationTag = uintptr_t{1} << 29;
}  // namespace

HANDLE CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger, CE_USER_NOTIFICATION*) {
  if (!trigger || trigger->dwType != CNT_EVENT || trigger->dwEvent != NOTIFICATION_EVENT_DEVICE_CHANGE ||
      !trigger->lpszApplication) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Changing an existing notification replaces it.
  if (notification) CeClearUserNotification(notification);
  auto reply = ce::askBoard<zel::proto::device::SetNotification>({trigger->dwEvent, trigger->lpszApplication});
  if (!reply) return nullptr;
  uint32_t id = reply->id;
  if (id == 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(kNotificationTag | id);
}

BOOL CeClearUserNotification(HANDLE notification) {
  auto value = reinterpret_cast<uintptr_t>(notification);
  if (!(value & kNotificationTag)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return ce::askBoard<zel::proto::device::ClearNotification>({static_cast<uint32_t>(value & ~kNotificationTag)})
             ? TRUE
             : FALSE;
}
