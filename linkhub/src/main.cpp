// LinkHub: the link manager. One instance, a hidden window, the link on "SPI0:".
#include "ce/ce.h"
#include "linkhub_window.h"
#include "linkmsg/app_table.h"

namespace {
constexpr int WINDOW_THREAD_PRIORITY = 99;
constexpr int TITLE_STRING = 1;
constexpr int NAME_LIMIT = 50;
constexpr int ANOTHER_INSTANCE = -1;
const LPCTSTR ARROW_CURSOR = MAKEINTRESOURCE(32512);
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  if (!CeSetThreadPriority(GetCurrentThread(), WINDOW_THREAD_PRIORITY))
    CeDebugPrintf("[LINKHUB] WinMain : priority %d not granted, running at %d \r\n", WINDOW_THREAD_PRIORITY,
                  CeGetThreadPriority(GetCurrentThread()));
  char title[NAME_LIMIT + 1] = {};
  LoadString(instance, TITLE_STRING, title, NAME_LIMIT);

  HANDLE instanceMutex = CreateMutex(nullptr, TRUE, LINKHUB_WINDOW_CLASS);
  if (instanceMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instanceMutex);
    HWND running = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
    if (running == nullptr) return 0;
    SetForegroundWindow(GetLastActivePopup(running));
    return ANOTHER_INSTANCE;
  }
  // The handle stays open for the life of the process so the name stays taken.
  if (instanceMutex != nullptr) ReleaseMutex(instanceMutex);

  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = LinkHubWnd::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, ARROW_CURSOR);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = LINKHUB_WINDOW_CLASS;
  if (!RegisterClass(&windowClass)) return 0;

  LinkHubWnd hub;
  HWND window = CreateWindow(LINKHUB_WINDOW_CLASS, title, WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, &hub);
  if (window == nullptr) return 0;

  HACCEL accelerators = LoadAccelerators(instance, LINKHUB_WINDOW_CLASS);
  MSG message;
  while (GetMessage(&message, nullptr, 0, 0)) {
    if (TranslateAccelerator(window, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return static_cast<int>(message.wParam);
}
