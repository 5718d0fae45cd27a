#include "ce/ce.h"
#include "navitoggle/navi_toggle.h"
#include "skin/full_screen_dialog.h"

namespace navitoggle {

bool DeviceNaviHost::StartProgram(const std::string& cePath) {
  PROCESS_INFORMATION started{};
  if (!CreateProcess(cePath.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started))
    return false;
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return true;
}

void DeviceNaviHost::RaiseWindowOfClass(const char* windowClass) { skin::Raise(FindWindow(windowClass, nullptr)); }

}  // namespace navitoggle
