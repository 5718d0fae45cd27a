// RouteStart: the navigation launcher. Starts the navigation program when it is
// installed and ends as soon as its message loop runs; it never looks for a running one.
#include "ce/ce.h"
#include "winstart/winstart.h"

namespace {

constexpr const char* NAVIGATION_PATH = "\\ResidentFlash\\IGO\\igopna.exe";
constexpr int TITLE_STRING = 1;
constexpr int CLASS_STRING = 3;
constexpr int ICON_ID = 101;
constexpr int ACCELERATORS_ID = 3;
constexpr int NAME_LIMIT = 50;
constexpr WPARAM COMMAND_EXIT = 40002;
constexpr WPARAM COMMAND_ABOUT = 40003;

// A missing file or a failed start is not reported.
void startNavigation() {
  WIN32_FIND_DATA found{};
  // The search serves only as a test for the file; what it finds is not used. Failure is
  // INVALID_HANDLE_VALUE, not null, and a successful search must be closed.
  HANDLE find = FindFirstFile(NAVIGATION_PATH, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  FindClose(find);
  PROCESS_INFORMATION started{};
  if (!CreateProcess(NAVIGATION_PATH, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) return;
  // Closing these handles does not end the navigation program; it only gives up this process's
  // references to it.
  if (started.hProcess) CloseHandle(started.hProcess);
  if (started.hThread) CloseHandle(started.hThread);
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      startNavigation();
      // This only queues WM_QUIT: creation still completes and WinMain still shows the window,
      // then the message loop ends when it takes the message.
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      // Exit goes through WM_DESTROY, which posts the quit message. About is consumed without any
      // action, and other commands fall through to DefWindowProc.
      if (LOWORD(wParam) == COMMAND_EXIT) DestroyWindow(window);
      if (LOWORD(wParam) == COMMAND_EXIT || LOWORD(wParam) == COMMAND_ABOUT) return 0;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int show) {
  char windowClassName[NAME_LIMIT + 1] = {};
  char title[NAME_LIMIT + 1] = {};
  // The class name comes from the resources, so it must be loaded before RegisterClass, and
  // CreateWindow has to use the same text.
  LoadString(instance, CLASS_STRING, windowClassName, NAME_LIMIT);
  LoadString(instance, TITLE_STRING, title, NAME_LIMIT);

  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(ICON_ID));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = windowClassName;
  if (!RegisterClass(&windowClass)) return 0;

  // Width and height are 0; the window exists to receive WM_CREATE, which starts the navigation
  // program.
  HWND window = CreateWindow(windowClassName, title, WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 0;
  ShowWindow(window, show);
  UpdateWindow(window);

  return RunMessageLoop(window, LoadAccelerators(instance, MAKEINTRESOURCE(ACCELERATORS_ID)));
}
