// Control verbs for the device's files (ResidentFlash, the card) by CE path: list a
// folder, read a file or write one piece by piece; the same walk as the programs'
// own, never outside the stores and never through a link.
#pragma once
#include <cstddef>

namespace zel::board {

// The largest piece `file-get` hands out, and `file-put` takes: a piece put in stays
// within the page's requests.
inline constexpr size_t kMaxFileGetPieceBytes = 1u << 20;
inline constexpr size_t kMaxFilePutPieceBytes = 48u << 10;

class Board;
void installFileVerbs(Board& board);

}  // namespace zel::board
