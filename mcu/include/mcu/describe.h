#pragma once
// Names for the frame log: "rx tuner-status band=FM1 ch=0x50 preset=1 TA TP" for frames from the
// microcontroller, "tx LINK_CMD_SOURCE_RADIO" for command frames to it.
#include <cstdint>
#include <span>
#include <string>

namespace zel::mcu {

enum class Direction { Rx, Tx };

std::string describeFrame(std::span<const uint8_t> bytes, Direction direction);

}  // namespace zel::mcu
