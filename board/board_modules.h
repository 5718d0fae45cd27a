// Every module of the board, in the order a starting board installs them: a module
// may use what an earlier one set up (overlays and devices draw through the window
// service; devices add to the page).
//   config.modules = zel::board::boardModules();
#pragma once
#include <vector>

#include "core/module.h"

namespace zel::board {

const std::vector<Module>& boardModules();

}  // namespace zel::board
