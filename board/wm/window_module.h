// The window module: the window service, its ops and verbs, and the release of a
// process's windows when it goes.
#pragma once

namespace zel::board {
class Board;
}

namespace zel::wm {

void installWindowModule(board::Board& board);

}  // namespace zel::wm
