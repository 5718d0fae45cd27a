// ZelAlmanac: the month calendar.
#include "calendar_dlg.h"
#include "ce/ce.h"

namespace {

// Constructed during static initialisation, before WinMain hands control to CeRunApp.
skin::FullScreenApp<CCalendarDlg> theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
