// The devices module: one hub per board, its ops and its control verbs.
#pragma once

namespace zel::board {
class Board;
}

namespace zel::devices {

void installDevicesModule(board::Board& board);

}  // namespace zel::devices
