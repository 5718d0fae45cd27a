// The overlay module: the display controller's overlay planes, laid over the windows.
#pragma once

namespace zel::board {
class Board;
}

namespace zel::overlay {

void installOverlayModule(board::Board& board);

}  // namespace zel::overlay
