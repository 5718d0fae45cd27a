/*
 * Checks LinkFrameIntact, which accepts a frame when its type is 0x17, its length byte lies within
 * the frame and the last byte of that length equals the low byte of the sum of the bytes before
 * it. Most tests spoil one byte of goodFrame and expect a refusal.
 */
#include "linkmsg/frame_check.h"

#include <gtest/gtest.h>

#include <array>

#include "linkmsg/link_message.h"

namespace {

using Frame = std::array<uint8_t, LINK_FRAME_LENGTH>;

// Type, length 6, group, sub-type, one data byte, checksum.
Frame goodFrame() {
  Frame f{};
  f[0] = 0x17;
  f[1] = 6;
  f[2] = 1;
  f[3] = 2;
  f[4] = 0xF0;
  // The sum is 0x110, of which the cast keeps 0x10.
  f[5] = static_cast<uint8_t>(0x17 + 6 + 1 + 2 + 0xF0);
  return f;
}

}  // namespace

TEST(LinkFrameCheck, AcceptsAFrameWhoseChecksumMatches) { EXPECT_TRUE(LinkFrameIntact(goodFrame())); }

TEST(LinkFrameCheck, RefusesAnotherType) {
  Frame f = goodFrame();
  f[0] = 0x18;
  EXPECT_FALSE(LinkFrameIntact(f));
}

TEST(LinkFrameCheck, RefusesAWrongChecksum) {
  Frame f = goodFrame();
  f[5] ^= 1;
  EXPECT_FALSE(LinkFrameIntact(f));
}

TEST(LinkFrameCheck, RefusesLengthZeroAndLengthsPastTheFrame) {
  Frame f = goodFrame();
  f[1] = 0;
  EXPECT_FALSE(LinkFrameIntact(f));
  f[1] = LINK_FRAME_LENGTH + 1;
  EXPECT_FALSE(LinkFrameIntact(f));
}

TEST(LinkFrameCheck, LengthOneChecksTheTypeByteAgainstAnEmptySum) {
  Frame f{};
  f[0] = 0x17;
  f[1] = 1;
  // The checksum is byte 0 itself, against a sum of nothing.
  EXPECT_FALSE(LinkFrameIntact(f));
}

TEST(LinkFrameCheck, AFullLengthFrameSumsEveryByteBeforeTheLast) {
  Frame f{};
  f[0] = 0x17;
  f[1] = LINK_FRAME_LENGTH;
  unsigned sum = 0x17 + LINK_FRAME_LENGTH;
  // Stops before the last byte, which holds the checksum and is not part of the sum.
  for (size_t i = 2; i + 1 < f.size(); ++i) {
    f[i] = static_cast<uint8_t>(i);
    sum += f[i];
  }
  f[f.size() - 1] = static_cast<uint8_t>(sum);
  EXPECT_TRUE(LinkFrameIntact(f));
}
