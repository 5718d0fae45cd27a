// The simulator page's server: HTTP and WebSocket on a loopback address, on a thread
// of its own. It serves the page, the current screen and downloads of device files,
// pushes every composed frame (as PNG) and every log line to the connected pages, and
// hands what a page sends to a callback. A loopback port is open to every local user, so every request must
// carry the board's page key (kept in the board's private run folder and part of the
// URL that `zel up` prints). No Beast or Asio header is seen outside board/web.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/device_file.h"

namespace zel::web {

struct ServerState;

class WebServer {
 public:
  // Called on the server's thread: a page's message (a JSON object as text), and a
  // page that has gone. Pages are told apart by a number that is never reused.
  struct PageHooks {
    std::function<void(uint64_t page, const std::string& json)> message;
    std::function<void(uint64_t page)> gone;
    // A file for GET /file?key=KEY&path=CEPATH, which sends it in pieces as it is read.
    std::function<board::DeviceFile(const std::string& cePath)> openFile;
  };

  // Unanswered HTTP requests at once, and pages connected at once.
  static constexpr size_t kMaxRequests = 32;
  static constexpr size_t kMaxPages = 16;
  // Log lines waiting for one page before the oldest are dropped (with a line that
  // says how many), and other messages before the page is let go.
  static constexpr size_t kMaxQueuedLogLines = 1000;
  static constexpr size_t kMaxQueuedBytes = 16u << 20;

  WebServer();
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Listens at "HOST:PORT" (port 0 picks a free one); only loopback hosts are
  // accepted, as the page can touch the screen. False with a reason in `error`.
  bool start(const std::string& address, const std::string& key, PageHooks hooks, std::string& error);
  // The page's address with its key: "http://HOST:PORT/?key=KEY".
  std::string url() const;

  // Thread-safe. A frame of 0x00RRGGBB pixels; pages that are behind get the newest only.
  void publishFrame(std::vector<uint32_t> pixels, int width, int height);
  void publishLog(const std::string& line);
  // Thread-safe. A text message (a JSON object) to every page, or to one.
  void publishText(std::string text);
  void sendTo(uint64_t page, std::string text);

 private:
  std::unique_ptr<ServerState> impl_;
};

}  // namespace zel::web
