// ZelAbacus: the desk calculator.
#include "calc_dlg.h"
#include "ce/ce.h"

namespace {

// Constructed during static initialisation, so it exists before WinMain calls CeRunApp.
skin::FullScreenApp<CCalcDlg> theApp;

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  return CeRunApp(instance, commandLine, showCommand);
}
