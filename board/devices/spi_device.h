// "SPI0:" as the board's driver: received bytes wait here until the ARM side reads
// them, and the data-ready event is set whenever some are waiting. Any number of
// handles from any process share the one stream.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace zel::devices {

inline constexpr uint32_t kSpiImageVersionCode = 0x40074;
inline constexpr size_t kSpiImageVersionSize = 4;
// The OS updater's install of a new image: 2 bytes in (major, minor); the version the
// image control reports changes with the unit's next restart.
inline constexpr uint32_t kSpiInstallImageCode = 0x40078;
inline constexpr size_t kSpiInstallImageSize = 2;

// 71 06 01 00 3B B3: the microcontroller restarts the unit.
bool isRestartFrame(std::span<const uint8_t> bytes);

class SpiDevice {
 public:
  struct Hooks {
    std::function<void()> dataReady;                         // set "MY_SPI_EVENT"
    std::function<void(std::span<const uint8_t>)> transmit;  // to the link backend
    std::function<void()> restart;                           // the restart frame was written
    std::function<void(size_t)> overflow;                    // bytes dropped: nobody reads
  };

  explicit SpiDevice(Hooks hooks, size_t capacity = 1u << 20);

  // Bytes from the microcontroller.
  void deliver(std::span<const uint8_t> bytes);
  // At most `max` bytes, never waiting; sets the event again while bytes remain.
  std::vector<uint8_t> read(size_t max);
  // One command frame; the number of bytes taken.
  size_t write(std::span<const uint8_t> frame);
  // The unit restarts: what was not read belongs to the old run.
  void discardPending() { pending_.clear(); }
  size_t pendingBytes() const { return pending_.size(); }

 private:
  Hooks hooks_;
  size_t capacity_;
  std::deque<uint8_t> pending_;
};

}  // namespace zel::devices
