// LinkHub: the link manager. One instance, a hidden window, the link on "SPI0:".
#include "ce/ce.h"
#include "linkhub_window.h"
#include "linkmsg/app_table.h"
#include "winstart/winstart.h"

namespace {
constexpr int WINDOW_THREAD_PRIORITY = 99;
constexpr int TITLE_STRING = 1;
constexpr int NAME_LIMIT = 50;
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  // A refused priority is reported and start-up goes on at the old one.
  if (!CeSetThreadPriority(GetCurrentThread(), WINDOW_THREAD_PRIORITY))
    CeDebugPrintf("[LINKHUB] WinMain : priority %d not granted, running at %d \r\n", WINDOW_THREAD_PRIORITY,
                  CeGetThreadPriority(GetCurrentThread()));
  // One byte more than the limit given to LoadString, zeroed beforehand, so the title stays
  // terminated even when nothing is loaded.
  char title[NAME_LIMIT + 1] = {};
  LoadString(instance, TITLE_STRING, title, NAME_LIMIT);

  int exitCode = 0;
  if (!ClaimSingleInstance(LINKHUB_WINDOW_CLASS, exitCode)) return exitCode;
  if (!RegisterPlainClass(instance, LINKHUB_WINDOW_CLASS, LinkHubWnd::WindowProc)) return 0;

  // The hub must exist before CreateWindow, because WM_CREATE is handled inside that call, and
  // must outlive the message loop that uses it.
  LinkHubWnd hub;
  HWND window = CreateWindow(LINKHUB_WINDOW_CLASS, title, WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, &hub);
  if (window == nullptr) return 0;
  return RunMessageLoop(window, LoadAccelerators(instance, LINKHUB_WINDOW_CLASS));
}
