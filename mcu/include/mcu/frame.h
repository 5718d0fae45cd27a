#pragma once
// Bytes of the link: frames the microcontroller sends (AA 17 n group sub data cs 55) and the
// command frames it receives (71 L group sub code args cs, or the short 76 04 code cs).
// The programs take these values from common/linkmsg/link_frame.h; the model keeps its own
// on purpose, so that a slip on either side shows up as a disagreement between the two.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zel::mcu {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kStartByte = 0xAA;
inline constexpr uint8_t kEndByte = 0x55;
inline constexpr uint8_t kFrameType = 0x17;
inline constexpr size_t kMaxWireFrame = 50;
inline constexpr size_t kMaxFrameData = kMaxWireFrame - 7;

inline constexpr uint8_t kLongCommand = 0x71;
inline constexpr uint8_t kShortCommand = 0x76;
inline constexpr size_t kShortCommandLength = 4;
inline constexpr size_t kMinLongCommand = 5;
inline constexpr size_t kMaxLongCommand = 16;

uint8_t checksum(std::span<const uint8_t> bytes);

// A whole wire frame; empty when the data would not fit in 50 bytes.
Bytes buildWireFrame(uint8_t group, uint8_t sub, std::span<const uint8_t> data);

// True when `bytes` is exactly one well-formed wire frame (type, length, checksum, end byte).
bool isWellFormedWireFrame(std::span<const uint8_t> bytes);

struct Command {
  bool isShort = false;  // 76 04 code cs
  uint8_t group = 0;
  uint8_t sub = 0;
  uint8_t code = 0;  // byte 4 of a long frame (a data byte for DUAL and 0x00060000)
  Bytes args;        // bytes 5 .. L-2
  Bytes raw;         // the whole frame as received

  uint8_t arg(size_t i) const { return i < args.size() ? args[i] : 0; }
};

// Command frames with their checksum; a well-formed frame of any length 5..16 is accepted.
Bytes buildCommandFrame(uint8_t group, uint8_t sub, uint8_t code, std::span<const uint8_t> args = {});
Bytes buildShortCommandFrame(uint8_t code);

// Parses one command frame that is complete in `bytes`; false when it is not exactly one.
bool parseCommandFrame(std::span<const uint8_t> bytes, Command& out);

// Cuts command frames out of the byte stream written by the ARM side. Writes normally hold one
// frame each, but frames split over writes or glued together are cut too; anything that is not a
// valid frame is reported and skipped up to the next byte that may start a frame.
class CommandParser {
 public:
  using FrameHandler = std::function<void(const Command&)>;
  using RejectHandler = std::function<void(std::span<const uint8_t> bytes, const std::string& why)>;

  CommandParser(FrameHandler onFrame, RejectHandler onReject);
  void feed(std::span<const uint8_t> bytes);
  size_t pending() const { return buffer_.size(); }

 private:
  void drain();
  void reject(size_t from, const std::string& why);

  FrameHandler onFrame_;
  RejectHandler onReject_;
  Bytes buffer_;
};

std::string toHex(std::span<const uint8_t> bytes);  // "AA 17 06 ..."
// Accepts hex digits with optional spaces, colons or dashes between bytes; false on anything else.
bool parseHex(std::string_view text, Bytes& out);

}  // namespace zel::mcu
