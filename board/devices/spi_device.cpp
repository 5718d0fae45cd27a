/*
 * Queues link bytes until they are read, and passes writes on to the link. Hooks report waiting
 * data, overflow and a restart request.
 */
#include "devices/spi_device.h"

#include <algorithm>
#include <array>

namespace zel::devices {

bool isRestartFrame(std::span<const uint8_t> bytes) {
  static constexpr std::array<uint8_t, 6> kRestart{0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3};
  // The whole write must match; a restart frame with further bytes attached does not count.
  return std::ranges::equal(bytes, kRestart);
}

SpiDevice::SpiDevice(Hooks hooks, size_t capacity) : hooks_(std::move(hooks)), capacity_(capacity) {}

void SpiDevice::deliver(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Dropping a whole chunk keeps the frames that are queued intact.
  if (pending_.size() + bytes.size() > capacity_) {
    // With capacity 100 and 90 bytes queued, 10 more fit but a chunk of 20 is dropped entirely.
    if (hooks_.overflow) hooks_.overflow(bytes.size());
    return;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (hooks_.dataReady) hooks_.dataReady();
}

std::vector<uint8_t> SpiDevice::read(size_t max) {
  size_t n = std::min(max, pending_.size());
  std::vector<uint8_t> out(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  // Signals again after a partial read, so the remainder does not wait for new bytes.
  if (!pending_.empty() && hooks_.dataReady) hooks_.dataReady();
  return out;
}

size_t SpiDevice::write(std::span<const uint8_t> frame) {
  if (frame.empty()) return 0;
  // Transmitted first, so the restart frame is handed on before the restart begins.
  if (hooks_.transmit) hooks_.transmit(frame);
  if (isRestartFrame(frame) && hooks_.restart) hooks_.restart();
  return frame.size();
}

}  // namespace zel::devices
