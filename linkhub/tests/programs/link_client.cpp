// A stand-in application for the link manager's scenario tests:
//   link_client CLASS ID          opens a window of CLASS, registers as application ID
//                                 and reports what the manager does to it;
//   link_client --claim CLASS ID  registers someone else's window of CLASS as ID;
//   link_client --forge           sends the manager a UM_LINKMSG pointing nowhere;
//   link_client --classify        reports which application the foreground window is.
#include <cstdlib>
#include <sstream>
#include <string>

#include "ce/ce.h"
#include "linkmsg/link_message.h"
#include "linkmsg/registration.h"

namespace {
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    CeDebugPrintf("link_client: WM_KEYDOWN %u\r\n", static_cast<unsigned>(wParam));
    return 0;
  }
  if (message == WM_DESTROY) {
    char windowClass[64] = {};
    GetClassName(window, windowClass, sizeof windowClass);
    CeDebugPrintf("link_client: WM_DESTROY %s\r\n", windowClass);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int) {
  std::istringstream words(commandLine ? commandLine : "");
  std::string windowClass;
  int appId = 0;
  words >> windowClass;
  if (windowClass == "--forge") {
    HWND hub = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
    SendMessage(hub, UM_LINKMSG, 0x1234, sizeof(LinkMessage));
    OutputDebugString(hub ? "link_client: forged\r\n" : "link_client: no hub\r\n");
    return 0;
  }
  if (windowClass == "--classify") {
    CeDebugPrintf("link_client: foreground %d\r\n", static_cast<int>(ClassifyForeground()));
    return 0;
  }
  if (windowClass == "--claim") {
    words >> windowClass >> appId;
    HWND other = FindWindow(windowClass.c_str(), nullptr);
    HWND hub = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
    SendMessage(hub, RegisterWindowMessage(REGISTER_MESSAGE_NAME), static_cast<WPARAM>(appId),
                reinterpret_cast<LPARAM>(other));
    OutputDebugString(other && hub ? "link_client: claimed\r\n" : "link_client: nothing to claim\r\n");
    return 0;
  }
  if (!(words >> appId)) {
    OutputDebugString("link_client: usage CLASS ID\r\n");
    return 2;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.lpszClassName = windowClass.c_str();
  RegisterClass(&wc);
  HWND window = CreateWindow(windowClass.c_str(), "", 0, 0, 0, 480, 272, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  const UINT message = RegisterWithLinkHub(appId, window);
  CeDebugPrintf("link_client: registered %s as %d (%s)\r\n", windowClass.c_str(), appId, message ? "ok" : "no hub");
  MSG pending;
  while (GetMessage(&pending, nullptr, 0, 0)) DispatchMessage(&pending);
  return 0;
}
