// Draws the navigation screen: a street grid that follows the view, the car's
// position in the middle and a status line.
#pragma once
#include "ce/types.h"
#include "map_view.h"

namespace navigation {

void paintMap(HDC dc, const RECT& client, const MapView& view);

}  // namespace navigation
