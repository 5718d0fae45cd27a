// Control verbs for the device's files (ResidentFlash, the card) by CE path: list a
// folder, read a file or write one piece by piece; the same walk as the programs'
// own, never outside the stores and never through a link.
#pragma once

namespace zel::board {

class Board;
void installFileVerbs(Board& board);

}  // namespace zel::board
