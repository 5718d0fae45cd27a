/*
 * Keeps the latest traffic of the link as numbered, timed entries and passes each new one to the
 * followers. Received bytes are first cut into frames and noise, while each sent block is taken as
 * one frame; both, like plain notes, end in add(). The functions at the end turn an entry into a
 * line of text and test it against a byte prefix.
 */
#include "devices/frame_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "mcu/describe.h"
#include "mcu/frame.h"

namespace zel::devices {

FrameLog::FrameLog(Clock clock, size_t capacity) : clock_(std::move(clock)), capacity_(capacity) {}

void FrameLog::received(std::span<const uint8_t> bytes) {
  rxCutter_.feed(bytes, [this](std::span<const uint8_t> piece, bool frame) {
    std::string name = frame ? mcu::describeFrame(piece, mcu::Direction::Rx) : "noise";
    add(LinkDirection::Rx, {piece.begin(), piece.end()}, std::move(name));
  });
}

void FrameLog::sent(std::span<const uint8_t> bytes) {
  add(LinkDirection::Tx, {bytes.begin(), bytes.end()}, mcu::describeFrame(bytes, mcu::Direction::Tx));
}

// A note is an entry without bytes: formatEntry() prints "--" in their place and entryMatches()
// never accepts it.
void FrameLog::note(LinkDirection direction, const std::string& text) { add(direction, {}, text); }

void FrameLog::add(LinkDirection direction, std::vector<uint8_t> bytes, std::string description) {
  // The direction has its own column.
  for (const char* prefix : {"rx ", "tx "})
    if (description.rfind(prefix, 0) == 0) description.erase(0, 3);
  // Numbers go on rising when old entries are dropped, so they are not positions in entries_.
  FrameLogEntry entry{nextSeq_++, clock_(), direction, std::move(bytes), std::move(description)};
  entries_.push_back(std::move(entry));
  if (entries_.size() > capacity_) entries_.pop_front();
  // A follower may unfollow itself while being told.
  auto followers = followers_;
  // Because the round runs over a copy, a follower removed by another one during it is still told
  // of this entry.
  for (auto& [id, f] : followers) f(entries_.back());
}

uint64_t FrameLog::follow(Follower f) {
  uint64_t id = nextFollower_++;
  followers_[id] = std::move(f);
  return id;
}

void FrameLog::unfollow(uint64_t id) { followers_.erase(id); }

std::string formatEntry(const FrameLogEntry& entry, bool raw) {
  std::time_t seconds = static_cast<std::time_t>(entry.timeMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(entry.timeMs % 1000));
  std::string line = std::string(stamp) + (entry.direction == LinkDirection::Rx ? " rx " : " tx ");
  // A note shows its text even when raw output is asked for, as it has no bytes to show.
  if (entry.bytes.empty()) return line + "-- " + entry.description;
  line += mcu::toHex(entry.bytes);
  if (!raw) line += "  " + entry.description;
  return line;
}

// The prefix is compared from the byte after the start byte for received frames, and from the
// first byte for sent ones. Received noise is refused unless it happens to begin with the start
// byte. An empty prefix accepts any frame of the right direction.
bool entryMatches(const FrameLogEntry& entry, LinkDirection direction, std::span<const uint8_t> prefix) {
  if (entry.direction != direction || entry.bytes.empty()) return false;
  std::span<const uint8_t> bytes = entry.bytes;
  if (direction == LinkDirection::Rx) {
    if (bytes[0] != mcu::kStartByte) return false;
    bytes = bytes.subspan(1);
  }
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace zel::devices
