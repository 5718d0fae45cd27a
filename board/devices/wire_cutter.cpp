#include "devices/wire_cutter.h"

#include <algorithm>

#include "mcu/frame.h"

namespace zel::devices {

namespace {
// type, length, group, sub-type and checksum at least.
constexpr size_t kMinLength = 5;
}  // namespace

void WireCutter::feed(std::span<const uint8_t> bytes, const Sink& sink) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  std::vector<uint8_t> noise;
  auto flushNoise = [&] {
    if (!noise.empty()) sink(noise, false);
    noise.clear();
  };
  size_t pos = 0;
  while (pos < buffer_.size()) {
    if (buffer_[pos] != mcu::kStartByte) {
      noise.push_back(buffer_[pos++]);
      continue;
    }
    // Every frame the programs accept has the one type: a start byte followed by
    // anything else (a stray 0xAA, say) starts none, and is not left to swallow the
    // length byte of the frame behind it.
    if (buffer_.size() - pos < 2) break;
    if (buffer_[pos + 1] != mcu::kFrameType) {
      noise.push_back(buffer_[pos++]);
      continue;
    }
    if (buffer_.size() - pos < 3) break;
    size_t n = buffer_[pos + 2];
    size_t total = n + 2;
    if (n < kMinLength || total > mcu::kMaxWireFrame) {
      noise.push_back(buffer_[pos++]);
      continue;
    }
    if (buffer_.size() - pos < total) break;
    if (buffer_[pos + total - 1] != mcu::kEndByte) {
      noise.push_back(buffer_[pos++]);
      continue;
    }
    flushNoise();
    sink(std::span<const uint8_t>(buffer_.data() + pos, total), true);
    pos += total;
  }
  flushNoise();
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
}

}  // namespace zel::devices
