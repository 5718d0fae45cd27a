/*
 * Hands the station list's script to the simulator page under the name "stations".
 */
#include "devices/station_panel.h"

#include "devices/page_scripts.h"
#include "web/page_extensions.h"

namespace zel::devices {

void installStationPanel() { web::registerPageScript("stations", std::string(page::stationsJs())); }

}  // namespace zel::devices
