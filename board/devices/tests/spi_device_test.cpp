/*
 * Exercises the receive buffer and the write path of SpiDevice through hooks that only count or
 * record. Delivered bytes wait in order until read, and a read that leaves some behind signals the
 * event again. Written frames go to the transmit hook, and the restart frame also calls the
 * restart hook.
 */
#include "devices/spi_device.h"

#include <gtest/gtest.h>

namespace zel::devices {
namespace {

// The hooks capture `this` and write to the members declared before `spi`. The 64 is the capacity
// in bytes.
struct SpiFixture : ::testing::Test {
  int signals = 0;
  int restarts = 0;
  size_t dropped = 0;
  std::vector<std::vector<uint8_t>> sent;
  SpiDevice spi{{[this] { ++signals; }, [this](std::span<const uint8_t> b) { sent.emplace_back(b.begin(), b.end()); },
                 [this] { ++restarts; }, [this](size_t n) { dropped += n; }},
                64};
};

TEST_F(SpiFixture, SetsTheEventAgainWhileUnreadBytesRemain) {
  std::vector<uint8_t> bytes(120, 0x11);
  spi.deliver(bytes);
  EXPECT_EQ(signals, 0) << "capacity 64 refuses the whole chunk";
  EXPECT_EQ(dropped, 120u);

  // 60 bytes fit into 64 because the refused chunk left nothing behind, not even a first part.
  spi.deliver(std::vector<uint8_t>(60, 0x22));
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(spi.read(50).size(), 50u);
  EXPECT_EQ(signals, 2) << "10 bytes still wait";
  EXPECT_EQ(spi.read(50).size(), 10u);
  EXPECT_EQ(signals, 2) << "nothing left: no new signal";
  EXPECT_TRUE(spi.read(50).empty()) << "an empty device never blocks";
}

TEST_F(SpiFixture, ReadsNeverMoreThanAskedAndKeepOrder) {
  spi.deliver(std::vector<uint8_t>{1, 2, 3, 4, 5});
  EXPECT_EQ(spi.read(2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(spi.read(0), (std::vector<uint8_t>{}));
  EXPECT_EQ(spi.read(9), (std::vector<uint8_t>{3, 4, 5}));
}

TEST_F(SpiFixture, WritesGoOutWholeAndTheRestartFrameRestarts) {
  std::vector<uint8_t> query{0x71, 0x06, 0x00, 0x01, 0x0C, 0x84};
  std::vector<uint8_t> restart{0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3};
  EXPECT_EQ(spi.write(query), 6u);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(spi.write(restart), 6u);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{query, restart}));
  EXPECT_EQ(spi.write({}), 0u);
}

TEST(RestartFrame, OnlyTheExactFrame) {
  EXPECT_TRUE(isRestartFrame(std::vector<uint8_t>{0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3}));
  EXPECT_FALSE(isRestartFrame(std::vector<uint8_t>{0x71, 0x06, 0x01, 0x00, 0x3B, 0xB4}));
  // The length counts too: one byte after the restart frame makes it a different frame.
  EXPECT_FALSE(isRestartFrame(std::vector<uint8_t>{0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3, 0x00}));
}

}  // namespace
}  // namespace zel::devices
