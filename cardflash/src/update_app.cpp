// cardflash: the card update program, started from the card by the home shell.
#include "ce/ce.h"
#include "ce/dialog.h"
#include "update_dlg.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;
constexpr const char* INSTANCE_MUTEX = "cardflashMutex";

class CUpdateApp : public CeApp {
 public:
  BOOL InitInstance() override {
    HANDLE mutex = CreateMutex(nullptr, TRUE, INSTANCE_MUTEX);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
      // The running update comes to the front; this one opens nothing.
      if (HWND running = FindWindow(nullptr, CUpdateDlg::TITLE)) {
        ShowWindow(running, SW_SHOWNORMAL);
        SetForegroundWindow(running);
      }
      if (mutex) CloseHandle(mutex);
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CUpdateDlg dialog(mutex);
    dialog.DoModal();
    m_hMainWnd = nullptr;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return FALSE;
  }
};

CUpdateApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
