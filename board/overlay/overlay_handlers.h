// The overlay module's parts: the overlay ops (overlay_handlers.cpp) and the control
// verb that says what the display controller offers (overlay_verbs.cpp).
#pragma once
#include "overlay/overlay_planes.h"

namespace zel::board {
class Board;
}

namespace zel::overlay {

void installOverlayHandlers(board::Board& board, OverlayPlanes* planes);
void installOverlayVerbs(board::Board& board, OverlayPlanes* planes);
// The planes shown changed: the screen is composed again.
void damageScreen();

}  // namespace zel::overlay
