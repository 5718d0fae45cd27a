// The calendar's full-screen window: the dialog of resource 102 with class
// "ZEL_CALENDAR", holding CCalendarScreen.
#pragma once
#include "calendar_screen.h"
#include "skin/full_screen_dialog.h"

class CCalendarDlg : public skin::FullScreenDialog {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_CALENDAR = 128;
  static constexpr const char* TITLE = calendar::CALENDAR_WINDOW_TITLE;

  CCalendarDlg();

 private:
  void OnKeyCode(int key) override { m_screen.OnKeyCode(key); }
  void OnTouchDown(POINT point) override { m_screen.OnTouchDown(point); }
  // The release acts where the touch went down.
  void OnTouchUp(POINT) override { m_screen.OnTouchUp(); }
  bool ComposeFrame(skin::SkinFrame& frame) override;
  void OnMissingBackground() override { m_screen.ReportMissingBackground(); }

  navitoggle::DeviceNaviHost m_naviHost;
  calendar::CCalendarScreen m_screen;
};
