// RidEvu: the on-screen display. One instance, one hidden window; the pictures go
// to the hardware overlay above every program.
#include "ce/ce.h"
#include "osd_pictures.h"
#include "overlay/overlay_state.h"
#include "ridevu_window.h"
#include "winstart/winstart.h"

namespace {
constexpr int ANOTHER_INSTANCE = -1;
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  // The window class serves as the lock: a window of this class means an instance is up, and this
  // one leaves before it registers or creates anything.
  if (FindWindow(OSD_WINDOW_CLASS, nullptr) != nullptr) return ANOTHER_INSTANCE;

  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = hud::CRidEvuWnd::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = OSD_WINDOW_CLASS;
  if (!RegisterClass(&windowClass)) {
    OutputDebugString("[RIDEVU] RegisterClass() Error!!!\n");
    return 0;
  }

  // Declared before the window object, which keeps a reference to it; both stay on this stack
  // frame until the message loop returns.
  overlay::OverlayState overlay(instance, overlay::BoardOverlayServices(), hud::OsdOverlayPictures());
  hud::CRidEvuWnd window(overlay);
  // WM_CREATE arrives inside this call and takes &window from the creation parameter, so the
  // object has to exist by now. WS_VISIBLE is left out, which keeps the window hidden.
  HWND hwnd =
      CreateWindowEx(WS_EX_TOPMOST, OSD_WINDOW_CLASS, hud::RIDEVU_WINDOW_TITLE, WS_POPUP, 0, 0,
                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, &window);
  if (hwnd == nullptr) {
    OutputDebugString("[RIDEVU] CreateWindow() Error!!!\n");
    return 0;
  }
  SetFocus(hwnd);

  return RunMessageLoop(hwnd, nullptr);
}
