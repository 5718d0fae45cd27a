/*
 * Speaks the client half of a WebSocket over one blocking TCP socket and turns received PNG
 * screens into pixels. The constructor connects and completes the HTTP upgrade, and aborts the
 * process if any of that fails; afterwards sendText writes frames and receive reads them on the
 * same descriptor. Nothing is buffered between calls, so each read must take exactly the bytes of
 * its header or payload for the next one to start at a frame boundary.
 */
#include "page_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <png.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "proto/frame.h"

namespace zel::bench {

namespace {
constexpr uint8_t kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kFin = 0x80, kMasked = 0x80;
}  // namespace

PageClient::PageClient(const std::string& url) {
  // http://HOST:PORT/?key=KEY
  auto hostAt = url.find("://") + 3;
  auto portAt = url.find(':', hostAt) + 1;
  auto pathAt = url.find('/', portAt);
  std::string host = url.substr(hostAt, portAt - 1 - hostAt);
  int port = std::atoi(url.substr(portAt, pathAt - portAt).c_str());
  // Takes everything up to the end of the URL, so the key has to be the last parameter.
  std::string key = url.substr(url.find("key=") + 4);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
  // Without this option a small request could be held back until earlier data is acknowledged,
  // which would show up in measured latencies.
  int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::string upgrade = "GET /ws?key=" + key + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                        "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
  if (!proto::writeAll(fd_, upgrade.data(), upgrade.size())) std::abort();
  // Read byte by byte to stop exactly after the blank line; a larger read could swallow the start
  // of the first WebSocket frame.
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!readExactly(&c, 1)) std::abort();
    head += c;
  }
  if (head.find(" 101 ") == std::string::npos) std::abort();
}

PageClient::~PageClient() {
  if (fd_ >= 0) ::close(fd_);
}

// recv may return fewer bytes than asked for, so it repeats until n are in. A closed socket or an
// error gives false; n of 0 succeeds without reading.
bool PageClient::readExactly(void* to, size_t n) {
  auto* p = static_cast<uint8_t*>(to);
  while (n > 0) {
    ssize_t r = ::recv(fd_, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// A page's frames are masked, as every client's must be.
void PageClient::sendText(const std::string& text) {
  static std::mt19937 random{std::random_device{}()};
  std::vector<uint8_t> frame{static_cast<uint8_t>(kFin | kText)};
  if (text.size() < 126) {
    frame.push_back(static_cast<uint8_t>(kMasked | text.size()));
  } else {
    // The marker 126 says that two length bytes follow, high byte first: 300 characters give FE 01
    // 2C.
    frame.push_back(kMasked | 126);
    frame.push_back(static_cast<uint8_t>(text.size() >> 8));
    frame.push_back(static_cast<uint8_t>(text.size()));
  }
  uint8_t mask[4];
  for (auto& m : mask) m = static_cast<uint8_t>(random());
  frame.insert(frame.end(), mask, mask + 4);
  for (size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<uint8_t>(text[i]) ^ mask[i % 4]);
  if (!proto::writeAll(fd_, frame.data(), frame.size())) std::abort();
}

std::optional<PageMessage> PageClient::receive() {
  // Lives outside the loop so that the fragments of one message gather in it; a continuation frame
  // adds bytes and leaves the frame flag as the first fragment set it.
  PageMessage message;
  for (;;) {
    uint8_t head[2];
    if (!readExactly(head, 2)) return std::nullopt;
    uint64_t length = head[1] & 0x7F;
    if (length >= 126) {
      uint8_t more[8];
      size_t n = length == 126 ? 2 : 8;
      if (!readExactly(more, n)) return std::nullopt;
      length = 0;
      for (size_t i = 0; i < n; ++i) length = (length << 8) | more[i];
    }
    std::vector<uint8_t> payload(length);
    if (!readExactly(payload.data(), payload.size())) return std::nullopt;
    uint8_t opcode = head[0] & 0x0F;
    if (opcode == kClose) return std::nullopt;
    // The ping's payload has already been read, so the next pass starts at a new header.
    if (opcode == kPing) continue;  // the board sends none; a page would answer
    if (opcode == kBinary) message.frame = true;
    message.bytes.insert(message.bytes.end(), payload.begin(), payload.end());
    if (head[0] & kFin) {
      message.arrived = std::chrono::steady_clock::now();
      return message;
    }
  }
}

std::vector<uint32_t> decodeFrame(const std::vector<uint8_t>& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 480 x 272
  // in RGB needs 391680 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint32_t> pixels(image.width * image.height);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  return pixels;
}

}  // namespace zel::bench
