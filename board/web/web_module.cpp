// The board's web module: the simulator page at the address of `zel up --http`
// (127.0.0.1:8480 unless headless), fed with every composed frame and log line.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/board.h"
#include "core/module.h"
#include "web/page_extensions.h"
#include "web/web_server.h"
#include "wm/window_service.h"

namespace zel::web {

namespace {

constexpr const char* kDefaultAddress = "127.0.0.1:8480";

// Runs on the server's thread: a page's request is done on the board's loop by the
// command registered under its name.
void pageRequest(board::Board& board, const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("cmd") || !j["cmd"].is_string()) return;
  PageCommand command = pageCommand(j["cmd"].get<std::string>());
  if (!command) return;
  board.loop().post([command, j] {
    // A page sent fields of the wrong type: its request is dropped, the board stays up.
    try {
      command(j);
    } catch (const nlohmann::json::exception&) {
    }
  });
}

void touch(const nlohmann::json& r) {
  auto action = wm::parseTouchAction(r.value("action", std::string()));
  if (!action || !r["x"].is_number_integer() || !r["y"].is_number_integer()) return;
  if (auto* windows = wm::windowService()) windows->touch(*action, {r["x"].get<int>(), r["y"].get<int>()});
}

void install(board::Board& board) {
  std::string address = board.config().http;
  if (address.empty()) {
    if (board.config().headless) return;
    address = kDefaultAddress;
  }
  // Serves until the process ends, as the board's loop does.
  auto* server = new WebServer;
  std::string error;
  if (!server->start(address, board.controlSocket(), [&board](const std::string& text) { pageRequest(board, text); },
                     error)) {
    board.log().write("board", "page: " + error);
    // The log has no followers yet: say it where the person starting the board looks.
    std::fprintf(stderr, "zel up: no page: %s\n", error.c_str());
    delete server;
    return;
  }
  board.setHttpAddress(server->url());
  registerPageCommand("touch", touch);
  setBroadcaster([server](const std::string& text) { server->publishText(text); });
  board.log().follow([server](const std::string& line) { server->publishLog(line); });
  // Every module is installed by the time the loop runs.
  board.loop().post([server] {
    auto* windows = wm::windowService();
    if (!windows) return;
    windows->onFrame([server](const std::vector<uint32_t>& frame, uint64_t) {
      server->publishFrame(frame, wm::WindowService::kWidth, wm::WindowService::kHeight);
    });
    server->publishFrame(windows->frame(), wm::WindowService::kWidth, wm::WindowService::kHeight);
  });
}

}  // namespace

ZEL_BOARD_MODULE(web_page, install);

}  // namespace zel::web
