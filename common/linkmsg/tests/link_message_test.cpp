/*
 * Checks the memory layout of LinkMessage, the BuildLinkMessage overloads and LinkReplyId. The
 * byte-copying overload must copy at most 52 bytes, zero the rest of the data and refuse a count
 * below 1 or a null pointer.
 */
#include "linkmsg/link_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(LinkMessage, LayoutIsLittleEndianSixtyEightBytes) {
  LinkMessage m;
  // Each value has distinct bytes to show its place: sender starts at offset 0, command at 4 and
  // value at 8, lowest byte first.
  BuildLinkMessage(&m, 0x04030201, 0x01000100, 0x0A0B0C0D);
  uint8_t raw[68];
  std::memcpy(raw, &m, sizeof raw);
  EXPECT_EQ(raw[0], 0x01);
  EXPECT_EQ(raw[3], 0x04);
  EXPECT_EQ(raw[4], 0x00);
  EXPECT_EQ(raw[6], 0x00);
  EXPECT_EQ(raw[7], 0x01);
  EXPECT_EQ(raw[8], 0x0D);
  EXPECT_EQ(raw[11], 0x0A);
}

TEST(LinkMessage, ShortBuildersZeroEverythingElse) {
  LinkMessage m;
  // Filled with 0xEE so that a field the builder leaves alone cannot pass as zero.
  std::memset(&m, 0xEE, sizeof m);
  BuildLinkMessage(&m, 2, LINK_CMD_AUDIO_QUERY);
  EXPECT_EQ(m.sender, 2);
  EXPECT_EQ(m.command, LINK_CMD_AUDIO_QUERY);
  EXPECT_EQ(m.value, 0);
  EXPECT_EQ(m.length, 0);
  for (uint8_t b : m.data) EXPECT_EQ(b, 0);
}

struct ByteBuild {
  int count;
  BOOL accepted;
  int length;
};

class ByteBuilder : public testing::TestWithParam<ByteBuild> {};

TEST_P(ByteBuilder, ClampsAndRefuses) {
  std::vector<uint8_t> bytes(80);
  // Values start at 1, so a copied byte differs from the zero fill: a count of 3 gives 1, 2, 3 and
  // then zeros.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  LinkMessage m;
  std::memset(&m, 0xEE, sizeof m);
  const BOOL result = BuildLinkMessage(&m, 4, LINK_CMD_CLOCK_SET, 7, bytes.data(), GetParam().count);
  EXPECT_EQ(result, GetParam().accepted);
  if (!result) return;
  EXPECT_EQ(m.length, GetParam().length);
  EXPECT_EQ(m.value, 7);
  for (int i = 0; i < LINK_DATA_SIZE; ++i) EXPECT_EQ(m.data[i], i < m.length ? i + 1 : 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Counts, ByteBuilder,
                         testing::Values(ByteBuild{1, TRUE, 1}, ByteBuild{3, TRUE, 3}, ByteBuild{52, TRUE, 52},
                                         ByteBuild{53, TRUE, 52}, ByteBuild{80, TRUE, 52}, ByteBuild{0, FALSE, 0},
                                         ByteBuild{-1, FALSE, 0}));

TEST(LinkMessage, ByteBuilderRefusesNullBytes) {
  LinkMessage m;
  EXPECT_FALSE(BuildLinkMessage(&m, 4, LINK_CMD_CLOCK_SET, 0, nullptr, 3));
}

// The group is the high byte and the sub-type the low one, so group 0x64 with sub-type 0 gives
// 0x6400.
TEST(LinkMessage, ReplyIdIsGroupAndSubType) {
  EXPECT_EQ(LinkReplyId(LINK_CMD_INFO_QUERY), 0x0100);
  EXPECT_EQ(LinkReplyId(LINK_CMD_AUDIO_QUERY), 0x0001);
  EXPECT_EQ(LinkReplyId(LINK_CMD_DISC), 0x6400);
}
