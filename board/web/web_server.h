// The simulator page's server: HTTP and WebSocket on a loopback address, on a thread
// of its own. It serves the page and the current screen, pushes every composed frame
// (as PNG) and every log line to the connected pages, and hands what a page asks for
// (touches) to a callback. No Beast or Asio header is seen outside board/web's sources.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel::web {

struct ServerState;

class WebServer {
 public:
  // A request from a page: a JSON object as text. Called on the server's thread.
  using PageRequest = std::function<void(const std::string& json)>;

  WebServer();
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Listens at "HOST:PORT" (port 0 picks a free one); only loopback hosts are
  // accepted, as the page can touch the screen. False with a reason in `error`.
  // A page's {"control": REQUEST, "id": ID} goes to the board's control socket at
  // `controlSocket`; every line of the answer comes back as {"control": LINE, "id": ID}.
  bool start(const std::string& address, const std::string& controlSocket, PageRequest onRequest,
             std::string& error);
  // The address it listens at, as "http://HOST:PORT/".
  std::string url() const;

  // Thread-safe. A frame of 0x00RRGGBB pixels; pages that are behind get the newest only.
  void publishFrame(std::vector<uint32_t> pixels, int width, int height);
  void publishLog(const std::string& line);
  // Thread-safe. A text message (a JSON object) to every page.
  void publishText(std::string text);

 private:
  std::unique_ptr<ServerState> impl_;
};

}  // namespace zel::web
