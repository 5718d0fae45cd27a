// The factory reset's two direct operations, one per run:
//   reset_probe reboot            the restart frame straight to the link device
//   reset_probe kill-navigation   ends the navigation engine's processes
#include <cstring>

#include "ce/ce.h"
#include "system_control.h"

int WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  if (commandLine && std::strcmp(commandLine, "reboot") == 0) {
    SendRebootFrame();
  } else if (commandLine && std::strcmp(commandLine, "kill-navigation") == 0) {
    KillNavigationEngine();
    OutputDebugString("navigation ended\n");
  } else {
    return 2;
  }
  return 0;
}
