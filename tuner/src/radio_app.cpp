// ZelTuner: the radio, the touch front end of the microcontroller's tuner.
#include "ce/ce.h"
#include "ce/dialog.h"
#include "radio_dlg.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;

class CRadioApp : public CeApp {
 public:
  BOOL InitInstance() override {
    if (CRadioDlg::RaiseRunningRadio()) {
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CRadioDlg::RegisterRadioClass();
    CRadioDlg dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

CRadioApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
