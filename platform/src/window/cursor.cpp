// The cursor of a touch screen: never drawn, but programs load, set and hide it, and
// ask where the last touch was.
#include <atomic>
#include <mutex>

#include "ce/errors.h"
#include "ce/resource.h"
#include "ce/window.h"
#include "window/cursor_state.h"

namespace {

std::atomic<HCURSOR> currentCursor{nullptr};
std::atomic<int> showCount{0};
std::mutex touchMutex;
POINT lastTouch{0, 0};

bool isSystemCursor(LPCTSTR name) {
  auto id = reinterpret_cast<ULONG_PTR>(name);
  return IS_INTRESOURCE(name) && id >= reinterpret_cast<ULONG_PTR>(IDC_ARROW) &&
         id <= reinterpret_cast<ULONG_PTR>(IDC_HAND);
}

}  // namespace

namespace ce::win {

void noteTouch(POINT screenPoint) {
  std::lock_guard lock(touchMutex);
  lastTouch = screenPoint;
}

}  // namespace ce::win

// System cursors are their id as a handle; programs bring no cursor resources.
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name) {
  if (instance || !isSystemCursor(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HCURSOR>(const_cast<LPTSTR>(name));
}

HCURSOR SetCursor(HCURSOR cursor) { return currentCursor.exchange(cursor); }

int ShowCursor(BOOL show) { return show ? ++showCount : --showCount; }

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(touchMutex);
  *pt = lastTouch;
  return TRUE;
}
