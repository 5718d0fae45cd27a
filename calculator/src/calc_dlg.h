// The calculator's full-screen window: the dialog of resource 102 with class
// "ZEL_CALCULATOR". It gives CCalcScreen its effects on the runtime.
#pragma once
#include "calc_screen.h"
#include "ce/ce.h"
#include "ce/dialog.h"

class CCalcDlg : public CeDialog, private calculator::CalcHost {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_CALC = 128;

  CCalcDlg();

  // The running calculator, raised; null when none runs.
  static HWND RaiseRunningCalculator();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();

  // CalcHost on the runtime.
  void DrawPressed(int bitmap, POINT at) override;
  void Invalidate() override;
  void CloseDialog() override;
  void ShowMessage(const char* text) override;

  navitoggle::DeviceNaviHost m_naviHost;
  calculator::CCalcScreen m_screen;
  HICON m_hIcon = nullptr;
};
