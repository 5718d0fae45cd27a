// What a window does with a message its procedure leaves alone.
#include "ce/gdi.h"
#include "ce/process.h"
#include "window/local_window.h"

using namespace ce::win;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto w = localWindow(hwnd);
      if (!w || !w->cls->background) return 0;
      RECT r{};
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
      return 1;
    }
    // Their lParam points into the sender's memory: from another process it means
    // nothing here, and following it would crash the receiver.
    case WM_SETTEXT:
      if (CeGetMessageSenderProcessId() != GetCurrentProcessId()) return FALSE;
      return SetWindowText(hwnd, reinterpret_cast<LPCTSTR>(lParam));
    case WM_GETTEXT:
      if (CeGetMessageSenderProcessId() != GetCurrentProcessId()) return 0;
      return GetWindowText(hwnd, reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
  }
  return 0;
}
