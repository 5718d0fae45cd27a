// Registration of the window ops and the window control verbs with the board.
#pragma once
#include "core/board.h"

namespace zel::wm {

class WindowService;

void installWindowHandlers(board::Board& board, WindowService& service);
void installWindowControlVerbs(board::Board& board, WindowService& service);

}  // namespace zel::wm
