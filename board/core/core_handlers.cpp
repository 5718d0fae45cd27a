/*
 * Gathers the core's request handlers and control verbs into one call that installs them on a
 * board.
 */
#include "core/core_handlers.h"

namespace zel::board {

void installCoreHandlers(Board& board) {
  installSyncHandlers(board);
  installThreadHandlers(board);
  installProcessHandlers(board);
  installQueueHandlers(board);
  installControlVerbs(board);
  installQueueControlVerbs(board);
}

}  // namespace zel::board
