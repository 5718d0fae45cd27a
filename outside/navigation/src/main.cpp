// igopna: stands in for the navigation product. One full-screen window of class
// "iGO 2006"; the program ends when that window receives WM_DESTROY. A second start
// brings the running one to the front and ends with -1.
#include "ce/ce.h"
#include "navigation_window.h"
#include "winstart/winstart.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  if (HWND running = FindWindow(navigation::MAIN_WINDOW_CLASS, nullptr)) {
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    OutputDebugString("[igopna] already running, brought to the front\r\n");
    return -1;
  }
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = navigation::MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = navigation::MAIN_WINDOW_CLASS;
  if (!RegisterClass(&windowClass)) {
    OutputDebugString("[igopna] RegisterClass failed\r\n");
    return 1;
  }
  HWND window =
      CreateWindow(navigation::MAIN_WINDOW_CLASS, "iGO", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                   GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    OutputDebugString("[igopna] CreateWindow failed\r\n");
    return 1;
  }
  SetForegroundWindow(window);
  OutputDebugString("[igopna] running\r\n");
  return RunMessageLoop(window, nullptr);
}
