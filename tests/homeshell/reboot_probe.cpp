// Writes the restart frame straight to the link device, as the factory reset does.
#include "ce/ce.h"
#include "system_control.h"

int WinMain(HINSTANCE, HINSTANCE, LPTSTR, int) {
  SendRebootFrame();
  return 0;
}
