// ZelAbacus: the desk calculator.
#include "calc_dlg.h"
#include "ce/ce.h"
#include "ce/dialog.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;

class CCalcApp : public CeApp {
 public:
  BOOL InitInstance() override {
    // One calculator: the running one comes to the front, this one opens nothing.
    if (CCalcDlg::RaiseRunningCalculator()) {
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CCalcDlg dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

CCalcApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
