/*
 * Passes window messages on to a COsdDisplay. The display is built at WM_CREATE, not in the
 * constructor, because its timer needs the window handle. From then on the window's user data
 * leads from the handle back to the object.
 */
#include "ridevu_window.h"

namespace hud {

void CRidEvuWnd::onCreate(HWND hwnd, HINSTANCE instance) {
  // The handle is captured by value, as these functions run long after onCreate returns. With no
  // callback given, the time-out arrives as WM_TIMER in handle().
  OsdTimer timer{[hwnd] { SetTimer(hwnd, OSD_TIMER_ID, OSD_TIMEOUT_MS, nullptr); },
                 [hwnd] { KillTimer(hwnd, OSD_TIMER_ID); }};
  m_pDisplay = std::make_unique<COsdDisplay>(instance, m_overlay, std::move(timer));
}

void CRidEvuWnd::handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!m_pDisplay) return;
  switch (msg) {
    case UM_SHOWOSD:
      m_pDisplay->DisplayOsd(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case UM_CLOSEOSD:
      m_pDisplay->CloseOsd(static_cast<int>(wParam));
      break;
    case WM_TIMER:
      if (wParam == OSD_TIMER_ID) m_pDisplay->OnTimeout();
      break;
    case WM_LBUTTONDOWN:
      m_pDisplay->ShowStoredVolume();
      break;
    case WM_ACTIVATE:
      SetFocus(hwnd);
      break;
    case WM_DESTROY:
      KillTimer(hwnd, OSD_TIMER_ID);
      PostQuitMessage(0);
      break;
    default:
      break;
  }
}

LRESULT CRidEvuWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE has stored the pointer; messages before that get the default handling
  // only.
  auto* self = reinterpret_cast<CRidEvuWnd*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  if (msg == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    self = static_cast<CRidEvuWnd*>(create->lpCreateParams);
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self) self->onCreate(hwnd, create->hInstance);
  } else if (self) {
    self->handle(hwnd, msg, wParam, lParam);
  }
  // Every message also gets the default handling.
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace hud
