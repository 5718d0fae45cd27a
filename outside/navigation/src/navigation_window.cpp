/*
 * Turns window messages into changes of a view, a drive and a notice flag, and has the screen
 * drawn again from those three. Handlers change the state and invalidate the window; painting only
 * reads it. One timer moves the drive until it arrives, and a second takes the notice down.
 */
#include "navigation_window.h"

#include "ce/ce.h"
#include "map_painter.h"
#include "map_view.h"

namespace navigation {

namespace {
// One window per process, driven from its one thread.
MapView view;
RouteDrive drive = DemoDrive();
bool noticeUp = false;

constexpr UINT_PTR TIMER_DRIVE = 1;
constexpr UINT_PTR TIMER_NOTICE = 2;
constexpr UINT DRIVE_STEP_MS = 200;
constexpr UINT NOTICE_MS = 3000;
constexpr const char* SOURCE_NOTICE = "Audio source changed";

void onKey(HWND window, UINT message, WPARAM code) {
  CeDebugPrintf("[igopna] %s %u\r\n", message == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_KEYUP", static_cast<unsigned>(code));
  if (message == WM_KEYDOWN && view.onKey(static_cast<unsigned>(code))) {
    CeDebugPrintf("[igopna] view %d,%d zoom %d\r\n", view.centreX(), view.centreY(), view.zoom());
    InvalidateRect(window, nullptr, FALSE);
  }
}

void onPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  paintMap(dc, client, view, drive, noticeUp ? SOURCE_NOTICE : nullptr);
  EndPaint(window, &paint);
}
}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      onKey(window, message, wParam);
      return 0;
    case WM_CREATE:
      SetTimer(window, TIMER_DRIVE, DRIVE_STEP_MS, nullptr);
      return 0;
    case WM_TIMER:
      if (wParam == TIMER_DRIVE) {
        // Counts the nominal interval, not measured time: 200 ms at the demo's 100 units a second
        // is 20 units, so its 400 units take 20 ticks.
        drive.advance(DRIVE_STEP_MS);
        if (drive.arrived()) KillTimer(window, TIMER_DRIVE);
      } else if (wParam == TIMER_NOTICE) {
        // A timer set by SetTimer repeats until killed, and the notice needs one tick only.
        KillTimer(window, TIMER_NOTICE);
        noticeUp = false;
      }
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case SOURCE_CHANGED_MESSAGE:
      OutputDebugString("[igopna] message 0xC3\r\n");
      noticeUp = true;
      // Setting a timer again under the same id restarts it, so a second message while the notice
      // is up gives it the full 3000 ms again.
      SetTimer(window, TIMER_NOTICE, NOTICE_MS, nullptr);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      onPaint(window);
      return 0;
    case WM_DESTROY:
      OutputDebugString("[igopna] WM_DESTROY\r\n");
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace navigation
