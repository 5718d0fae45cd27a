// ZelAlmanac: the month calendar.
#include "calendar_dlg.h"
#include "ce/ce.h"
#include "ce/dialog.h"

namespace {

constexpr int ANOTHER_INSTANCE = -1;

class CCalendarApp : public CeApp {
 public:
  BOOL InitInstance() override {
    // One calendar: the running one comes to the front, this one opens nothing.
    if (CCalendarDlg::RaiseRunningCalendar()) {
      SetExitCode(ANOTHER_INSTANCE);
      return FALSE;
    }
    CCalendarDlg dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

CCalendarApp theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
