// The board of the fuzz targets that drive one: every module, built once in a
// temporary root on first use and run from the fuzzing thread (EventLoop::runReady),
// never on a thread of its own. At exit it goes, and its root with it.
#pragma once
#include "core/board.h"

namespace zel::fuzz {

zel::board::Board& fuzzBoard();

}  // namespace zel::fuzz
