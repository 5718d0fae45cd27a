// Every byte that crosses the link, in both directions: received bytes cut into wire
// frames (anything between frames kept as noise), command writes one entry each.
// Followers see entries as they are logged; `zel spi` and `zel wait` read from here.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "devices/wire_cutter.h"

namespace zel::devices {

enum class LinkDirection { Rx, Tx };

struct FrameLogEntry {
  uint64_t seq = 0;    // 1, 2, ... for the board's life
  int64_t timeMs = 0;  // device local time, ms since 1970
  LinkDirection direction = LinkDirection::Rx;
  std::vector<uint8_t> bytes;
  std::string description;  // decoded name and main fields
};

class FrameLog {
 public:
  using Clock = std::function<int64_t()>;
  using Follower = std::function<void(const FrameLogEntry&)>;

  explicit FrameLog(Clock clock, size_t capacity = 20000);

  // Bytes from the microcontroller, in whatever chunks they came.
  void received(std::span<const uint8_t> bytes);
  // One write of the ARM side.
  void sent(std::span<const uint8_t> bytes);
  // A note on the link itself (connected, lost), logged as a text-only entry.
  void note(LinkDirection direction, const std::string& text);

  const std::deque<FrameLogEntry>& entries() const { return entries_; }
  uint64_t lastSeq() const { return nextSeq_ - 1; }

  uint64_t follow(Follower f);
  void unfollow(uint64_t id);

 private:
  void add(LinkDirection direction, std::vector<uint8_t> bytes, std::string description);

  Clock clock_;
  size_t capacity_;
  WireCutter rxCutter_;
  std::deque<FrameLogEntry> entries_;
  uint64_t nextSeq_ = 1;
  std::map<uint64_t, Follower> followers_;
  uint64_t nextFollower_ = 1;
};

// "12:34:56.789 rx AA 17 ... 55  tuner-status ...", or without the name when `raw`.
std::string formatEntry(const FrameLogEntry& entry, bool raw);
// True when the entry's bytes begin with `prefix`; received frames are matched from
// their type byte, so the start byte 0xAA is not part of what is compared.
bool entryMatches(const FrameLogEntry& entry, LinkDirection direction, std::span<const uint8_t> prefix);

}  // namespace zel::devices
