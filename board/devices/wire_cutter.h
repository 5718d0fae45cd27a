// Cuts the microcontroller's byte stream into wire frames (AA 17 n ... cs 55) for the
// frame log. Unlike the link manager's splitter it never stalls: a start byte not
// followed by the frame type, one whose frame cannot complete within 50 bytes, and
// bytes before a start byte come out as noise, so one stray byte never hides the
// frames behind it.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zel::devices {

class WireCutter {
 public:
  // frame: true for a whole wire frame, false for bytes that belong to none.
  using Sink = std::function<void(std::span<const uint8_t> bytes, bool frame)>;

  void feed(std::span<const uint8_t> bytes, const Sink& sink);
  // Bytes held back waiting for the rest of a frame.
  size_t pending() const { return buffer_.size(); }

 private:
  std::vector<uint8_t> buffer_;
};

}  // namespace zel::devices
