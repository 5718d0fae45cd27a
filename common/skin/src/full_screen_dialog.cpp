#include "skin/full_screen_dialog.h"

#include "skin/skin_frame.h"

namespace skin {

void RegisterDialogClass(const char* windowClass) {
  WNDCLASS dialogClass{};
  if (!GetClassInfo(nullptr, "Dialog", &dialogClass)) return;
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

void TakeFullScreen(HWND window, const char* title, HICON icon) {
  SetWindowText(window, title);
  SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessage(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SetForegroundWindow(window);
  MoveWindow(window, 0, 0, kScreenWidth, kScreenHeight, FALSE);
}

}  // namespace skin
