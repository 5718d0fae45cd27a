/*
 * Builds and checks the two framings used between the microcontroller and the ARM side, and
 * converts bytes to and from hex text. Wire frames and command frames both carry a byte-sum
 * checksum but differ in what it covers and in what their length byte counts. CommandParser
 * collects incoming bytes in a buffer, cuts it into frames with parseCommandFrame and hands them
 * to the frame handler, while bytes that fit no frame go to the reject handler.
 */
#include "mcu/frame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace zel::mcu {

uint8_t checksum(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  return static_cast<uint8_t>(sum & 0xFF);
}

// The length byte counts everything but the start and end bytes: two data bytes give 7 in a frame
// of 9. Data that is too long yields an empty result, which callers have to test for.
Bytes buildWireFrame(uint8_t group, uint8_t sub, std::span<const uint8_t> data) {
  if (data.size() > kMaxFrameData) return {};
  Bytes frame;
  frame.reserve(data.size() + 7);
  frame.push_back(kStartByte);
  frame.push_back(kFrameType);
  frame.push_back(static_cast<uint8_t>(data.size() + 5));
  frame.push_back(group);
  frame.push_back(sub);
  frame.insert(frame.end(), data.begin(), data.end());
  // The start byte is left out of the sum, and the end byte is not yet in the frame.
  frame.push_back(checksum(std::span(frame).subspan(1)));
  frame.push_back(kEndByte);
  return frame;
}

bool isWellFormedWireFrame(std::span<const uint8_t> bytes) {
  if (bytes.size() < 7 || bytes.size() > kMaxWireFrame) return false;
  if (bytes[0] != kStartByte || bytes[1] != kFrameType) return false;
  const size_t n = bytes[2];
  // Must precede the reads at n and n + 1, which this keeps inside the span. The smallest frame
  // has 7 bytes and n = 5: checksum at index 5, end byte at 6.
  if (n + 2 != bytes.size()) return false;
  if (bytes[n + 1] != kEndByte) return false;
  return checksum(bytes.subspan(1, n - 1)) == bytes[n];
}

Bytes buildCommandFrame(uint8_t group, uint8_t sub, uint8_t code, std::span<const uint8_t> args) {
  Bytes frame{kLongCommand, static_cast<uint8_t>(args.size() + 6), group, sub, code};
  frame.insert(frame.end(), args.begin(), args.end());
  // Unlike in a wire frame, the lead byte is part of the sum.
  frame.push_back(checksum(frame));
  return frame;
}

Bytes buildShortCommandFrame(uint8_t code) {
  Bytes frame{kShortCommand, static_cast<uint8_t>(kShortCommandLength), code};
  frame.push_back(checksum(frame));
  return frame;
}

// Expects exactly one whole frame. On failure `out` is left as it was.
bool parseCommandFrame(std::span<const uint8_t> bytes, Command& out) {
  if (bytes.size() < 2) return false;
  if (bytes[0] == kShortCommand) {
    if (bytes.size() != kShortCommandLength || bytes[1] != kShortCommandLength) return false;
    if (checksum(bytes.first(3)) != bytes[3]) return false;
    out = Command{};
    out.isShort = true;
    out.code = bytes[2];
    out.raw.assign(bytes.begin(), bytes.end());
    return true;
  }
  if (bytes[0] != kLongCommand) return false;
  const size_t length = bytes[1];
  if (length < kMinLongCommand || length > kMaxLongCommand || length != bytes.size()) return false;
  if (checksum(bytes.first(length - 1)) != bytes[length - 1]) return false;
  out = Command{};
  out.group = bytes[2];
  out.sub = bytes[3];
  // In a five-byte frame the checksum stands where the code would be, so the code becomes 0. With
  // length 8 the arguments are bytes 5 and 6.
  out.code = length > 5 ? bytes[4] : 0;
  if (length > 6) out.args.assign(bytes.begin() + 5, bytes.begin() + static_cast<long>(length) - 1);
  out.raw.assign(bytes.begin(), bytes.end());
  return true;
}

CommandParser::CommandParser(FrameHandler onFrame, RejectHandler onReject)
    : onFrame_(std::move(onFrame)), onReject_(std::move(onReject)) {}

void CommandParser::feed(std::span<const uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  drain();
}

// Drops the bytes up to the next possible frame start after `from` in one rejection.
void CommandParser::reject(size_t from, const std::string& why) {
  auto isLead = [](uint8_t b) { return b == kLongCommand || b == kShortCommand; };
  const auto next =
      std::find_if(buffer_.begin() + static_cast<long>(std::min(from, buffer_.size())), buffer_.end(), isLead);
  const size_t count = static_cast<size_t>(next - buffer_.begin());
  // The handler gets a view into the buffer, valid only until the erase below.
  if (onReject_) onReject_(std::span(buffer_).first(count), why);
  buffer_.erase(buffer_.begin(), next);
}

void CommandParser::drain() {
  while (!buffer_.empty()) {
    const uint8_t lead = buffer_[0];
    if (lead != kLongCommand && lead != kShortCommand) {
      reject(0, "no frame start");
      continue;
    }
    if (buffer_.size() < 2) return;
    const size_t length = lead == kShortCommand ? kShortCommandLength : buffer_[1];
    if (lead == kShortCommand && buffer_[1] != kShortCommandLength) {
      // Searching from 1 skips the lead byte itself; from 0 it would be found again, nothing would
      // be dropped and the loop would not end.
      reject(1, "bad short frame length");
      continue;
    }
    // Checked before waiting for the rest, or a corrupt length would hold up the stream until that
    // many bytes had come.
    if (lead == kLongCommand && (length < kMinLongCommand || length > kMaxLongCommand)) {
      reject(1, "bad frame length");
      continue;
    }
    if (buffer_.size() < length) return;
    Command command;
    if (!parseCommandFrame(std::span(buffer_).first(length), command)) {
      reject(1, "bad checksum");
      continue;
    }
    // Removed before the handler runs, so a feed from inside the handler cannot deliver the same
    // frame twice.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(length));
    if (onFrame_) onFrame_(command);
  }
}

std::string toHex(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  char digits[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, i ? " %02X" : "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

// Separators may stand between byte pairs but not inside one: "AA:17" passes, "A A" and "AA 1"
// fail. Empty text succeeds with no bytes; after a failure `out` may hold the bytes read so far.
bool parseHex(std::string_view text, Bytes& out) {
  out.clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == '-' || c == '\t') {
      if (high >= 0) return false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    if (high < 0) {
      high = value;
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + value));
      high = -1;
    }
  }
  return high < 0;
}

}  // namespace zel::mcu
