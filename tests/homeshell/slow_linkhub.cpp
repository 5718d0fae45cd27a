// A link manager whose start-up takes as long as the test wants: it creates its
// window once "\ResidentFlash\hub-window" exists, and answers messages only after
// "\ResidentFlash\hub-go" appears, as the real one does only after opening its link
// device.
#include "ce/ce.h"

namespace {

UINT g_registerMessage = 0;

// Nothing to wait on for a file to appear.
void waitForFile(const char* cePath) {
  while (GetFileAttributes(cePath) == INVALID_FILE_ATTRIBUTES) Sleep(50);
}

LRESULT hubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_registerMessage && g_registerMessage != 0) {
    CeDebugPrintf("registered %u\r\n", static_cast<unsigned>(wParam & 0xFFFF));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  g_registerMessage = RegisterWindowMessage("registerWindowMessage_MgrAndClient");
  WNDCLASS hubClass{};
  hubClass.lpfnWndProc = hubProc;
  hubClass.hInstance = instance;
  hubClass.lpszClassName = "ZEL_LINKHUB";
  if (!RegisterClass(&hubClass)) return 1;
  waitForFile("\\ResidentFlash\\hub-window");
  if (!CreateWindow("ZEL_LINKHUB", "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr)) return 1;
  CeDebugPrintf("window up\r\n");
  waitForFile("\\ResidentFlash\\hub-go");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  return 0;
}
