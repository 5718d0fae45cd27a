// The calculator's full-screen window: the dialog of resource 102 with class
// "ZEL_CALCULATOR", holding CCalcScreen.
#pragma once
#include "calc_screen.h"
#include "skin/full_screen_dialog.h"

class CCalcDlg : public skin::FullScreenDialog {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_CALC = 128;
  static constexpr const char* TITLE = calculator::CALC_WINDOW_TITLE;

  CCalcDlg();

 private:
  void OnKeyCode(int key) override { m_screen.OnKeyCode(key); }
  // Every key acts at touch-down.
  void OnTouchDown(POINT point) override { m_screen.OnTouchDown(point); }
  void OnTouchUp(POINT) override {}
  bool ComposeFrame(skin::SkinFrame& frame) override;
  void OnMissingBackground() override { m_screen.ReportMissingBackground(); }

  navitoggle::DeviceNaviHost m_naviHost;
  calculator::CCalcScreen m_screen;
};
