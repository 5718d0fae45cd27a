/*
 * Checks the log of link traffic: received bytes are cut into frames before they are stored, sent
 * frames go in directly, and entries are numbered from 1 in order of arrival. The log keeps a
 * bounded number of entries and calls its followers as new ones come in. Two helpers print an
 * entry and match it against a direction and a byte prefix.
 */
#include "devices/frame_log.h"

#include <gtest/gtest.h>

#include "mcu/frame.h"

namespace zel::devices {
namespace {

// The clock stands still at 3723004 ms, which is 1 h, 2 min, 3 s and 4 ms and prints as
// 01:02:03.004. The 4 is the capacity.
FrameLog makeLog() {
  return FrameLog([] { return int64_t{3723004}; }, 4);
}

TEST(FrameLog, ReceivedBytesBecomeOneEntryPerFrame) {
  FrameLog log = makeLog();
  auto a = mcu::buildWireFrame(2, 0, std::vector<uint8_t>{0xC3});
  auto b = mcu::buildWireFrame(0, 0, std::vector<uint8_t>{0x40, 0x00});
  std::vector<uint8_t> both = a;
  both.insert(both.end(), b.begin(), b.end());
  // The cut after 5 bytes falls inside the first frame, so its parts must be joined across the two
  // calls.
  log.received(std::span(both).first(5));
  log.received(std::span(both).subspan(5));
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].bytes, a);
  EXPECT_EQ(log.entries()[1].bytes, b);
  EXPECT_EQ(log.entries()[1].seq, 2u);
}

TEST(FrameLog, KeepsOnlyItsCapacityAndFollowersSeeEverything) {
  FrameLog log = makeLog();
  std::vector<uint64_t> seen;
  uint64_t id = log.follow([&](const FrameLogEntry& e) { seen.push_back(e.seq); });
  auto query = mcu::buildCommandFrame(0, 1, 0x0C);
  for (int i = 0; i < 6; ++i) log.sent(query);
  log.unfollow(id);
  log.sent(query);
  // Seven frames were sent, so 4 to 7 remain. The follower left before the seventh and saw 1 to 6.
  EXPECT_EQ(log.entries().size(), 4u);
  EXPECT_EQ(log.entries().front().seq, 4u);
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6}));
}

TEST(FrameLog, FormatsTimeDirectionHexAndName) {
  FrameLog log = makeLog();
  log.sent(mcu::buildCommandFrame(0, 1, 0x0C));
  const auto& e = log.entries().back();
  EXPECT_EQ(formatEntry(e, true), "01:02:03.004 tx 71 06 00 01 0C 84");
  std::string full = formatEntry(e, false);
  EXPECT_EQ(full.rfind("01:02:03.004 tx 71 06 00 01 0C 84  ", 0), 0u) << full;
  EXPECT_GT(full.size(), std::string("01:02:03.004 tx 71 06 00 01 0C 84  ").size());
}

TEST(FrameLog, MatchesReceivedFramesFromTheTypeByte) {
  FrameLog log = makeLog();
  log.received(mcu::buildWireFrame(2, 0, std::vector<uint8_t>{0xC3}));
  log.sent(mcu::buildCommandFrame(1, 0, 0x3B));
  const auto& rx = log.entries()[0];
  const auto& tx = log.entries()[1];
  struct Case {
    const FrameLogEntry* entry;
    LinkDirection direction;
    std::vector<uint8_t> prefix;
    bool matches;
  } cases[] = {
      {&rx, LinkDirection::Rx, {0x17, 0x06, 0x02, 0x00, 0xC3}, true},
      {&rx, LinkDirection::Rx, {0xAA, 0x17}, false},
      {&rx, LinkDirection::Tx, {0x17}, false},
      {&rx, LinkDirection::Rx, {}, true},
      {&tx, LinkDirection::Tx, {0x71, 0x06, 0x01, 0x00, 0x3B}, true},
      {&tx, LinkDirection::Tx, {0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3, 0x00}, false},
  };
  for (auto& c : cases) EXPECT_EQ(entryMatches(*c.entry, c.direction, c.prefix), c.matches) << mcu::toHex(c.prefix);
}

}  // namespace
}  // namespace zel::devices
