// The web module: the simulator page.
#pragma once

namespace zel::board {
class Board;
}

namespace zel::web {

void installWebModule(board::Board& board);

}  // namespace zel::web
