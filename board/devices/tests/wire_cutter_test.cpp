/*
 * Feeds chunks of bytes to a WireCutter and checks the pieces it hands back, each marked as a
 * frame or as noise. An incomplete frame is held until a later chunk completes it. Bytes that
 * cannot belong to a frame come out as noise, and a false start must not cost the good frame
 * behind it.
 */
#include "devices/wire_cutter.h"

#include <gtest/gtest.h>

#include "mcu/frame.h"

namespace zel::devices {
namespace {

struct Piece {
  std::vector<uint8_t> bytes;
  bool frame;
  bool operator==(const Piece&) const = default;
};

// Copies each piece during the callback, so the result does not depend on the span staying valid.
std::vector<Piece> cut(WireCutter& cutter, std::vector<uint8_t> bytes) {
  std::vector<Piece> out;
  cutter.feed(bytes, [&](std::span<const uint8_t> b, bool frame) { out.push_back({{b.begin(), b.end()}, frame}); });
  return out;
}

const std::vector<uint8_t> kKeyHome{0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2, 0x55};

TEST(WireCutter, CutsTwoFramesOfOneChunkInOrder) {
  WireCutter c;
  std::vector<uint8_t> two = kKeyHome;
  auto audio = mcu::buildWireFrame(2, 0, std::vector<uint8_t>{0xC0});
  two.insert(two.end(), audio.begin(), audio.end());
  EXPECT_EQ(cut(c, two), (std::vector<Piece>{{kKeyHome, true}, {audio, true}}));
  EXPECT_EQ(c.pending(), 0u);
}

TEST(WireCutter, HoldsAFrameSplitOverChunks) {
  WireCutter c;
  EXPECT_TRUE(cut(c, {kKeyHome.begin(), kKeyHome.begin() + 4}).empty());
  EXPECT_EQ(cut(c, {kKeyHome.begin() + 4, kKeyHome.end()}), (std::vector<Piece>{{kKeyHome, true}}));
}

TEST(WireCutter, NoiseBeforeAFrameComesOutSeparately) {
  WireCutter c;
  std::vector<uint8_t> bytes{0x01, 0x55, 0x02};
  bytes.insert(bytes.end(), kKeyHome.begin(), kKeyHome.end());
  EXPECT_EQ(cut(c, bytes), (std::vector<Piece>{{{0x01, 0x55, 0x02}, false}, {kKeyHome, true}}));
}

TEST(WireCutter, AStartByteWithoutItsEndDoesNotHideTheNextFrame) {
  WireCutter c;
  // A frame whose end byte was lost, then a good one.
  std::vector<uint8_t> bytes{0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2};
  // The length 06 means 8 bytes in all, but the eighth is now the AA of the good frame instead of
  // 55, so the first seven are noise.
  bytes.insert(bytes.end(), kKeyHome.begin(), kKeyHome.end());
  auto pieces = cut(c, bytes);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_FALSE(pieces[0].frame);
  EXPECT_EQ(pieces[1], (Piece{kKeyHome, true}));
}

TEST(WireCutter, AStrayStartByteDoesNotSwallowTheFrameBehindIt) {
  WireCutter c;
  // Read as a frame, AA AA 17 would wait for 0x17 + 2 bytes that never come.
  EXPECT_EQ(cut(c, {0x01, 0x02, 0xAA}), (std::vector<Piece>{{{0x01, 0x02}, false}}));
  // The AA held from the last chunk turns out to be noise, and the frame's own AA starts the
  // frame.
  EXPECT_EQ(cut(c, kKeyHome), (std::vector<Piece>{{{0xAA}, false}, {kKeyHome, true}}));
  EXPECT_EQ(c.pending(), 0u);
}

TEST(WireCutter, ImpossibleLengthsAreNoise) {
  // The values stand in the length byte, where a good frame of this type has 06.
  for (uint8_t n : {0x00, 0x04, 0x31, 0xFF}) {
    WireCutter c;
    auto pieces = cut(c, {0xAA, 0x17, n, 0x55, 0x01, 0x02, 0x03});
    ASSERT_FALSE(pieces.empty()) << int(n);
    for (auto& p : pieces) EXPECT_FALSE(p.frame) << int(n);
  }
}

}  // namespace
}  // namespace zel::devices
