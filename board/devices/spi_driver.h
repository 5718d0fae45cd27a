// "SPI0:" as a board device: the stream of SpiDevice and the image version control.
#pragma once
#include <cstdint>
#include <functional>

#include "devices/board_device.h"
#include "devices/spi_device.h"

namespace zel::devices {

class SpiDriver : public BoardDevice {
 public:
  // `installed` keeps an image version installed by the OS updater.
  SpiDriver(SpiDevice& spi, uint16_t imageVersion, std::function<void(uint16_t)> installed)
      : spi_(spi), imageVersion_(imageVersion), installed_(std::move(installed)) {}

  ControlResult control(uint32_t code, const ControlBuffers& buffers) override;
  uint32_t read(size_t max, std::vector<uint8_t>& out) override;
  uint32_t write(std::span<const uint8_t> bytes, size_t& written) override;
  // Major in the high byte: 0x0105 reads back as 01 05 00 00, shown "01.05".
  void setImageVersion(uint16_t version) { imageVersion_ = version; }
  uint16_t imageVersion() const { return imageVersion_; }

 private:
  SpiDevice& spi_;
  uint16_t imageVersion_;
  std::function<void(uint16_t)> installed_;
};

}  // namespace zel::devices
