// Board modules register themselves at start-up of the program that links them:
//   ZEL_BOARD_MODULE(window_manager, install);
// A module library is linked whole (see zel_board_module() in board/CMakeLists.txt),
// so its registration is never dropped by the linker.
#pragma once

namespace zel::board {

class Board;
using ModuleInstall = void (*)(Board&);

bool registerModule(const char* name, ModuleInstall install);
// Runs every registered module's install function, in registration order.
void installModules(Board& board);

}  // namespace zel::board

#define ZEL_BOARD_MODULE(name, install) \
  [[maybe_unused]] static const bool zel_board_module_##name = ::zel::board::registerModule(#name, install)
