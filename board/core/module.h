// A board module: one concern's ops, control verbs and hooks, installed on a board
// as it starts. The program hosting the board passes the ordered list of its modules
// in BoardConfig::modules (see board/board_modules.h), so no module depends on the order
// in which static objects happen to be made.
#pragma once

namespace zel::board {

class Board;

struct Module {
  const char* name;
  void (*install)(Board& board);
};

}  // namespace zel::board
