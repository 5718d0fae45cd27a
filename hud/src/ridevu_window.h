// The hidden window of the on-screen display: it only receives requests.
#pragma once
#include <memory>

#include "ce/ce.h"
#include "osd_display.h"

namespace hud {

inline constexpr const char* RIDEVU_WINDOW_TITLE = "RIDEVU";

class CRidEvuWnd {
 public:
  // `overlay` outlives the window.
  explicit CRidEvuWnd(overlay::OverlayState& overlay) : m_overlay(overlay) {}
  // The creation parameter is the CRidEvuWnd.
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void onCreate(HWND hwnd, HINSTANCE instance);
  void handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  overlay::OverlayState& m_overlay;
  std::unique_ptr<COsdDisplay> m_pDisplay;
};

}  // namespace hud
