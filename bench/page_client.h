// The simulator page's side of the board's WebSocket, for benchmarks that measure what
// the page sees: its requests go out as the page sends them, its messages come back
// with the time each arrived, and a frame's pixels can be read.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::bench {

struct PageMessage {
  bool frame = false;  // a composed screen (PNG); otherwise a text message
  std::vector<uint8_t> bytes;
  std::chrono::steady_clock::time_point arrived;
};

class PageClient {
 public:
  // `url` as the board gives it ("http://HOST:PORT/?key=KEY"); aborts when the board
  // refuses the page.
  explicit PageClient(const std::string& url);
  ~PageClient();
  PageClient(const PageClient&) = delete;
  PageClient& operator=(const PageClient&) = delete;

  void sendText(const std::string& text);
  // The next whole message; nothing when the board closed the socket.
  std::optional<PageMessage> receive();

 private:
  bool readExactly(void* to, size_t n);
  int fd_ = -1;
};

// A composed frame's pixels as 0xRRGGBB, row by row; empty when it does not decode.
std::vector<uint32_t> decodeFrame(const std::vector<uint8_t>& png, int& width, int& height);

}  // namespace zel::bench
