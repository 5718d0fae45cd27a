// At boot, before the shell starts: an update's folder swap that a crash or a power cut
// interrupted is finished (the staged tree was complete and checked before the swap
// began) or undone, so the unit always starts from one whole installation. Leftovers of
// jobs that never reached the swap go. Works on the host tree of the flash store.
#pragma once
#include <string>
#include <vector>

namespace zel::board {

// One line per folder finished, restored or cleaned.
std::vector<std::string> finishInterruptedUpdates(const std::string& root);

}  // namespace zel::board
