// The board's web module: the simulator page at the address of `zel up --http`
// (127.0.0.1:8480 unless headless), fed with every composed frame and log line.
// A page's control requests run on the board's loop through the control verbs, as
// `zel`'s do; what stands for the socket's peer check is the page key.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "core/board.h"
#include "core/device_file.h"
#include "core/fields.h"
#include "web/page_extensions.h"
#include "web/web_module.h"
#include "web/web_server.h"
#include "wm/window_service.h"

namespace zel::web {

namespace {

using nlohmann::json;
constexpr const char* kDefaultAddress = "127.0.0.1:8480";

std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A new key for each board, kept beside the control socket, where only this user looks.
bool makeKey(const std::string& runFolder, std::string& key, std::string& error) {
  unsigned char bytes[24];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    error = "no random bytes for the page key";
    return false;
  }
  static const char* kHex = "0123456789abcdef";
  key.clear();
  for (unsigned char b : bytes) key.append({kHex[b >> 4], kHex[b & 15]});
  std::string path = runFolder + "/page.key";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || ::write(fd, (key + "\n").data(), key.size() + 1) != static_cast<ssize_t>(key.size() + 1)) {
    if (fd >= 0) ::close(fd);
    error = "cannot write " + path;
    return false;
  }
  ::close(fd);
  return true;
}

// The requests of each page still being answered (log follow, waits), ended when the
// page goes. Touched on the loop only.
struct OpenRequests {
  std::map<uint64_t, std::map<uint64_t, std::function<void()>>> byPage;
  uint64_t next = 1;
};

void touch(const json& r) {
  auto action = wm::parseTouchAction(board::stringField(r, "action"));
  if (!action) throw board::FieldError("field \"action\" must be down, move or up");
  int x = static_cast<int>(board::intField(r, "x", 0, wm::WindowService::kWidth - 1));
  int y = static_cast<int>(board::intField(r, "y", 0, wm::WindowService::kHeight - 1));
  if (auto* windows = wm::windowService()) windows->touch(*action, {x, y});
}

// On the loop: one message of a page, a control request or a page command.
void pageMessage(board::Board& board, WebServer& server, OpenRequests& requests, uint64_t page,
                 const std::string& text) {
  auto j = json::parse(text, nullptr, false);
  auto refuse = [&](const std::string& why) { server.sendTo(page, dump({{"error", why}})); };
  if (!j.is_object()) return refuse("not a JSON object");
  if (j.contains("control")) {
    json id = j.value("id", json());
    uint64_t seq = requests.next++;
    requests.byPage[page][seq] = nullptr;
    auto end = board.control().submit(j["control"], [&board, &server, &requests, page, seq, id](const json& line) {
      server.sendTo(page, dump({{"control", line}, {"id", id}}));
      if (line.contains("ok"))
        board.loop().post([&requests, page, seq] {
          auto p = requests.byPage.find(page);
          if (p != requests.byPage.end()) p->second.erase(seq);
        });
    });
    auto p = requests.byPage.find(page);
    if (p != requests.byPage.end())
      if (auto it = p->second.find(seq); it != p->second.end()) it->second = std::move(end);
    return;
  }
  try {
    std::string name = board::stringField(j, "cmd");
    board::Board::PageCommand command = board.pageCommand(name);
    if (!command) return refuse("unknown page command " + name);
    command(j);
  } catch (const board::FieldError& e) {
    refuse(std::string("bad page request: ") + e.what());
  } catch (const json::exception& e) {
    refuse(std::string("bad page request: ") + e.what());
  }
}

void pageGone(OpenRequests& requests, uint64_t page) {
  auto p = requests.byPage.find(page);
  if (p == requests.byPage.end()) return;
  auto ending = std::move(p->second);
  requests.byPage.erase(p);
  for (auto& [seq, end] : ending)
    if (end) end();
}

void install(board::Board& board) {
  std::string address = board.config().http;
  bool asked = !address.empty();
  if (!asked) {
    if (board.config().headless) return;
    address = kDefaultAddress;
  }
  // Serves until the process ends, as the board's loop does.
  auto* server = new WebServer;
  auto* requests = new OpenRequests;
  std::string key, error;
  bool started =
      makeKey(std::filesystem::path(board.controlSocket()).parent_path().string(), key, error) &&
      server->start(
          address, key,
          {[&board, server, requests](uint64_t page, const std::string& text) {
             board.loop().post(
                 [&board, server, requests, page, text] { pageMessage(board, *server, *requests, page, text); });
           },
           [&board, requests](uint64_t page) { board.loop().post([requests, page] { pageGone(*requests, page); }); },
           [root = board.root()](const std::string& cePath) { return board::openDeviceFile(root, cePath); }},
          error);
  if (!started) {
    // An address asked for that cannot be served stops the board, as a bad link does.
    delete server;
    delete requests;
    if (asked) return board.refuseStart("page: " + error);
    board.log().write("board", "page: " + error);
    // The log has no followers yet: say it where the person starting the board looks.
    std::fprintf(stderr, "zel up: no page: %s\n", error.c_str());
    return;
  }
  board.setHttpAddress(server->url());
  board.registerPageCommand("touch", touch);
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

void installWebModule(board::Board& board) { install(board); }

}  // namespace zel::web
