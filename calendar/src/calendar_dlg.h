// The calendar's full-screen window: the dialog of resource 102 with class
// "ZEL_CALENDAR". It gives CCalendarScreen its effects on the runtime.
#pragma once
#include "calendar_screen.h"
#include "ce/ce.h"
#include "ce/dialog.h"

class CCalendarDlg : public CeDialog, private calendar::CalendarHost {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_CALENDAR = 128;

  CCalendarDlg();

  // The running calendar, raised; null when none runs.
  static HWND RaiseRunningCalendar();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();

  // CalendarHost on the runtime.
  void DrawPressed(int bitmap, POINT at) override;
  void Invalidate() override;
  void CloseDialog() override;
  void ShowMessage(const char* text) override;

  navitoggle::DeviceNaviHost m_naviHost;
  calendar::CCalendarScreen m_screen;
  HICON m_hIcon = nullptr;
};
