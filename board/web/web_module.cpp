// The board's web module: the simulator page at the address of `zel up --http`
// (127.0.0.1:8480 unless headless), fed with every composed frame and log line.
#include <nlohmann/json.hpp>

#include "core/board.h"
#include "core/module.h"
#include "web/web_server.h"
#include "wm/window_service.h"

namespace zel::web {

namespace {

constexpr const char* kDefaultAddress = "127.0.0.1:8480";

std::optional<wm::TouchAction> touchActionOf(const std::string& s) {
  if (s == "down") return wm::TouchAction::Down;
  if (s == "move") return wm::TouchAction::Move;
  if (s == "up") return wm::TouchAction::Up;
  return std::nullopt;
}

// Runs on the server's thread: what a page asks for is done on the board's loop.
void pageRequest(board::Board& board, const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || j.value("cmd", std::string()) != "touch") return;
  auto action = touchActionOf(j.value("action", std::string()));
  if (!action || !j["x"].is_number_integer() || !j["y"].is_number_integer()) return;
  wm::Point p{j["x"].get<int>(), j["y"].get<int>()};
  board.loop().post([a = *action, p] {
    if (auto* windows = wm::windowService()) windows->touch(a, p);
  });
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
  if (!server->start(address, [&board](const std::string& text) { pageRequest(board, text); }, error)) {
    board.log().write("board", "page: " + error);
    delete server;
    return;
  }
  board.setHttpAddress(server->url());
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
