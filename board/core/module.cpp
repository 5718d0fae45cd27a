/*
 * Keeps one process-wide list of install functions and runs them on a board in the order of their
 * registration.
 */
#include "core/module.h"

#include <utility>
#include <vector>

namespace zel::board {

namespace {
std::vector<std::pair<const char*, ModuleInstall>>& modules() {
  // Built on first use, so registering already works during static initialization.
  static std::vector<std::pair<const char*, ModuleInstall>> list;
  return list;
}
}  // namespace

bool registerModule(const char* name, ModuleInstall install) {
  modules().emplace_back(name, install);
  return true;
}

void installModules(Board& board) {
  for (auto& [name, install] : modules()) install(board);
}

}  // namespace zel::board
