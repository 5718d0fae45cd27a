// ZelHome: the home shell, the device's user interface.
#include "ce/ce.h"
#include "ce/dialog.h"
#include "home_dlg.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;

class CHomeApp : public CeApp {
 public:
  BOOL InitInstance() override {
    // Only one shell: the running one comes to the front, this one opens nothing.
    if (CHomeDlg::RaiseRunningShell()) {
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CHomeDlg dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

CHomeApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
