// ZelDisc: the disc viewer, started by the link manager when the disc becomes the source.
#include "ce/ce.h"
#include "ce/dialog.h"
#include "disc_dlg.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;

class CDiscApp : public CeApp {
 public:
  BOOL InitInstance() override {
    if (CDiscDlg::RaiseRunningViewer()) {
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CDiscDlg dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

CDiscApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
