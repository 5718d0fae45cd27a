/*
 * Passes both NaviHost calls on to the skin functions, returns the start result unchanged and
 * keeps no state.
 */
#include "ce/ce.h"
#include "navitoggle/navi_toggle.h"
#include "skin/full_screen_dialog.h"
#include "skin/runtime_calls.h"

namespace navitoggle {

bool DeviceNaviHost::StartProgram(const std::string& cePath) { return skin::StartProgram(cePath); }

void DeviceNaviHost::RaiseWindowOfClass(const char* windowClass) { skin::RaiseByClass(windowClass); }

}  // namespace navitoggle
