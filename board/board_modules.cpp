/*
 * Builds, on the first call, the one table that pairs each module's name with its install
 * function, and returns that same table by reference afterwards.
 */
#include "board_modules.h"

#include "devices/devices_module.h"
#include "overlay/overlay_module.h"
#include "web/web_module.h"
#include "wm/window_module.h"

namespace zel::board {

const std::vector<Module>& boardModules() {
  static const std::vector<Module> list{
      {"windows", wm::installWindowModule},
      {"overlays", overlay::installOverlayModule},
      {"page", web::installWebModule},
      {"devices", devices::installDevicesModule},
  };
  return list;
}

}  // namespace zel::board
