// The calculator's window logic: touch-down on the keypad, the hardware keys, and the
// frame, behind its dialog window; window thread only.
#pragma once
#include "calc_canvas.h"
#include "calc_engine.h"
#include "navitoggle/navi_toggle.h"
#include "skin/dialog_host.h"

namespace calculator {

inline constexpr const char* CALC_WINDOW_CLASS = "ZEL_CALCULATOR";
inline constexpr const char* CALC_WINDOW_TITLE = "ZEL_CALC";
inline constexpr const char* NAVIGATION_LEAF = "\\IGO\\igopna.exe";
inline constexpr int KEY_CLOSE = 194;

class CCalcScreen {
 public:
  CCalcScreen(skin::DialogHost& host, navitoggle::NaviHost& naviHost);

  // Every key acts at touch-down; the release does nothing.
  void OnTouchDown(POINT point);
  // Examined before the dialog's own keyboard handling.
  void OnKeyCode(int key);
  // False when the background is missing: nothing is drawn then.
  bool Compose(CalcCanvas& canvas);
  // After a paint that found no background; the message is shown once only.
  void ReportMissingBackground();

  const CalcEngine& Engine() const { return m_engine; }
  bool NavigationShown() const { return m_navi.NavigationShown(); }

 private:
  bool runKey(int key);

  skin::DialogHost& m_host;
  CalcEngine m_engine;
  navitoggle::NaviToggle m_navi;
  bool m_bBackgroundErrorShown = false;
};

}  // namespace calculator
