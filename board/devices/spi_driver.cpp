/*
 * Forwards reads and writes to the shared SpiDevice and answers two control codes: one reports the
 * image version, the other hands a newly installed version to a callback without changing the
 * reported one.
 */
#include "devices/spi_driver.h"

namespace zel::devices {

namespace {
// What one read of the link manager takes, and one command frame at most.
constexpr size_t kMaxWrite = 50;
}  // namespace

ControlResult SpiDriver::control(uint32_t code, const ControlBuffers& buffers) {
  if (code == kSpiInstallImageCode && buffers.sizes(kSpiInstallImageSize, 0)) {
    if (installed_) installed_(static_cast<uint16_t>(buffers.in[0] << 8 | buffers.in[1]));
    return ControlResult::ok();
  }
  if (code != kSpiImageVersionCode || !buffers.sizes(0, kSpiImageVersionSize)) return ControlResult::invalid();
  return ControlResult::ok(
      {static_cast<uint8_t>(imageVersion_ >> 8), static_cast<uint8_t>(imageVersion_ & 0xFF), 0, 0});
}

uint32_t SpiDriver::read(size_t max, std::vector<uint8_t>& out) {
  out = spi_.read(max);
  return 0;
}

uint32_t SpiDriver::write(std::span<const uint8_t> bytes, size_t& written) {
  // An oversized frame is refused whole before the stream sees it, and `written` keeps the
  // caller's value.
  if (bytes.size() > kMaxWrite) return proto::kErrorInvalidParameter;
  written = spi_.write(bytes);
  return 0;
}

}  // namespace zel::devices
