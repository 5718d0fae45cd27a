/*
 * Checks that Reader returns what Writer wrote, that integers go out low byte first, and that a
 * failed read sticks. ok() means no read has failed, while complete() also needs the payload used
 * up.
 */
#include <gtest/gtest.h>

#include "proto/codec.h"

namespace zel::proto {
namespace {

TEST(Codec, FieldsComeBackInOrder) {
  Writer w;
  // The blob starts with a zero byte, so a length taken from a terminator would show.
  w.u8(7).u16(0xBEEF).u32(0xDEADBEEF).i32(-5).u64(1ull << 40).i64(-1).str("name").bytes("\0\1", 2);
  Reader r(w.data());
  EXPECT_EQ(r.u8(), 7);
  EXPECT_EQ(r.u16(), 0xBEEF);
  EXPECT_EQ(r.u32(), 0xDEADBEEFu);
  EXPECT_EQ(r.i32(), -5);
  EXPECT_EQ(r.u64(), 1ull << 40);
  EXPECT_EQ(r.i64(), -1);
  EXPECT_EQ(r.str(), "name");
  auto b = r.bytes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], 1);
  EXPECT_TRUE(r.complete());
}

TEST(Codec, LittleEndianOnTheWire) {
  Writer w;
  w.u32(0x04030201);
  EXPECT_EQ(w.data(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Codec, ShortPayloadFailsAndStaysFailed) {
  Writer w;
  w.u16(1);
  Reader r(w.data());
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // nothing more is read after a failure
  EXPECT_FALSE(r.complete());
}

TEST(Codec, StringLengthPastTheEndIsRefused) {
  Writer w;
  // raw() adds no prefix, so the u32 acts as the string's length: 1000 claimed, 3 present.
  w.u32(1000).raw("abc", 3);
  Reader r(w.data());
  EXPECT_EQ(r.str(), "");
  EXPECT_FALSE(r.ok());
}

TEST(Codec, LeftoverBytesMakeARequestIncomplete) {
  Writer w;
  w.u32(1).u8(9);
  Reader r(w.data());
  r.u32();
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.complete());
}

}  // namespace
}  // namespace zel::proto
