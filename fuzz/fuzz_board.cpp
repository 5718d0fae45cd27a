/*
 * The first call makes a fresh folder under /tmp and starts a headless board in it; a static local
 * keeps that board for later calls, and a failed start aborts.
 */
#include "fuzz_board.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board_modules.h"

namespace zel::fuzz {

namespace {

std::string g_base;
zel::board::Board* g_board = nullptr;

// The board goes before the objects its modules use are destroyed under it.
void removeBoard() {
  delete g_board;
  std::error_code ignored;
  std::filesystem::remove_all(g_base, ignored);
}

}  // namespace

zel::board::Board& fuzzBoard() {
  static zel::board::Board* board = [] {
    char tmpl[] = "/tmp/zelf-XXXXXX";
    g_base = ::mkdtemp(tmpl);
    zel::board::BoardConfig config;
    config.root = g_base + "/root";
    config.boot = false;
    config.headless = true;
    config.modules = zel::board::boardModules();
    g_board = new zel::board::Board(config);
    std::string error;
    if (!g_board->start(error)) std::abort();
    // Exit runs in reverse order, so registering after the start puts the removal before the
    // destructors of statics built until now.
    std::atexit(removeBoard);
    return g_board;
  }();
  return *board;
}

}  // namespace zel::fuzz
