// The other end of "SPI0:": the built-in microcontroller model, an external model or
// test script on a socket, or a real board on a serial line. All speak the raw link
// bytes; a backend hands what it receives to `received` in whatever chunks it gets.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel::mcu {
class Model;
}

namespace zel::devices {

struct LinkSpec {
  enum class Kind { Sim, Tcp, Unix, Serial };
  Kind kind = Kind::Sim;
  std::string host;   // tcp
  uint16_t port = 0;  // tcp
  std::string path;   // unix socket or serial device
  unsigned baud = 115200;

  std::string text() const;
};

// "sim", "tcp:HOST:PORT", "unix:PATH", "serial:DEVICE[:BAUD]"; nothing (and `error`) otherwise.
std::optional<LinkSpec> parseLinkSpec(std::string_view text, std::string& error);

class LinkBackend {
 public:
  struct Hooks {
    std::function<void(std::span<const uint8_t>)> received;
    std::function<void(const std::string&)> log;  // a line for the board log
  };

  virtual ~LinkBackend() = default;
  virtual void start() = 0;
  // Bytes written by the ARM side; lost while there is no link.
  virtual void send(std::span<const uint8_t> bytes) = 0;
  virtual bool connected() const = 0;
  virtual std::string describe() const = 0;
  // The unit went down for a restart, and boots again.
  virtual void unitStopped() {}
  virtual void unitBooting() {}
  // The built-in model, when this backend is it.
  virtual mcu::Model* model() { return nullptr; }
};

}  // namespace zel::devices
