/*
 * Wraps the window calls that dialog programs share, from registering a class and raising a
 * running window to reading touch points. Those that need the application object do without it
 * quietly when it does not exist yet.
 */
#include "skin/dialog_window.h"

#include "ce/dialog.h"
#include "skin/skin_frame.h"

namespace skin {

void RegisterDialogClass(const char* windowClass) {
  WNDCLASS dialogClass{};
  if (!GetClassInfo(nullptr, "Dialog", &dialogClass)) return;
  // Only the name changes; the copy keeps the system dialog's window procedure and other settings.
  dialogClass.lpszClassName = windowClass;
  RegisterClass(&dialogClass);
}

HWND Raise(HWND window) {
  if (window) {
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
  }
  return window;
}

HWND RaiseByClass(const char* windowClass) { return Raise(FindWindow(windowClass, nullptr)); }

HINSTANCE ProgramInstance() { return CeApp::Current() ? CeApp::Current()->GetInstance() : nullptr; }

void SetMainWindow(HWND window) {
  if (CeApp::Current()) CeApp::Current()->m_hMainWnd = window;
}

POINT TouchPoint(LPARAM lParam) {
  // The signed 16-bit casts keep negative coordinates: 0xFFFF becomes -1, not 65535, when a
  // captured touch leaves the window to the left or top.
  return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

void SetIcons(HWND window, HICON icon) {
  SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessage(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void FillScreen(HWND window) { MoveWindow(window, 0, 0, kScreenWidth, kScreenHeight, FALSE); }

}  // namespace skin
