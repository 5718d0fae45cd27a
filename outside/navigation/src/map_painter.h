// Draws the navigation screen: a street grid that follows the view, the route and the
// car's arrow on it, a status line, and a notice over the map while one is up.
#pragma once
#include "ce/types.h"
#include "map_view.h"
#include "route_drive.h"

namespace navigation {

// `notice` null: none.
void paintMap(HDC dc, const RECT& client, const MapView& view, const RouteDrive& drive, const char* notice);

}  // namespace navigation
