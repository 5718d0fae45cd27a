/*
 * Checks a queue that hands byte frames from one thread to another. The tests push frames, pop
 * them into a buffer of SLOT_SIZE bytes and read the returned length, where 0 means that nothing
 * was waiting. The cases cover order, the limit on waiting frames, refused input and clearing, and
 * the last one runs a producer thread against the consuming test thread.
 */
#include "frame_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(FrameRing, FirstInFirstOut) {
  FrameRing ring;
  const uint8_t a[3] = {0xAA, 1, 0x55}, b[2] = {0xAA, 0x55};
  EXPECT_EQ(ring.push(a, 3), FrameRing::Push::STORED);
  EXPECT_EQ(ring.push(b, 2), FrameRing::Push::STORED);
  uint8_t out[FrameRing::SLOT_SIZE];
  EXPECT_EQ(ring.pop(out), 3);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(ring.pop(out), 2);
  EXPECT_EQ(ring.pop(out), 0);
}

TEST(FrameRing, HoldsAtMost1023AndCountsDrops) {
  auto ring = std::make_unique<FrameRing>();
  uint8_t frame[4] = {0xAA, 0, 0, 0x55};
  for (int i = 0; i < 1023; ++i) {
    frame[1] = static_cast<uint8_t>(i);
    ASSERT_EQ(ring->push(frame, 4), FrameRing::Push::STORED) << i;
  }
  EXPECT_EQ(ring->push(frame, 4), FrameRing::Push::FULL);
  EXPECT_EQ(ring->push(frame, 4), FrameRing::Push::FULL);
  EXPECT_EQ(ring->droppedWhenFull(), 2u);
  EXPECT_EQ(ring->waiting(), 1023);
  uint8_t out[FrameRing::SLOT_SIZE];
  ASSERT_EQ(ring->pop(out), 4);
  // The two failed pushes left the oldest frame alone: the first one out still carries i = 0. Its
  // slot is what lets the next push succeed.
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(ring->push(frame, 4), FrameRing::Push::STORED);
}

TEST(FrameRing, RefusesWhatCannotBeAFrame) {
  FrameRing ring;
  uint8_t big[60] = {0xAA};
  EXPECT_EQ(ring.push(nullptr, 3), FrameRing::Push::REFUSED);
  EXPECT_EQ(ring.push(big, -1), FrameRing::Push::REFUSED);
  EXPECT_EQ(ring.push(big, 51), FrameRing::Push::REFUSED);
  EXPECT_EQ(ring.waiting(), 0);
}

TEST(FrameRing, ClearDropsEverythingWaiting) {
  FrameRing ring;
  const uint8_t a[2] = {0xAA, 0x55};
  ring.push(a, 2);
  ring.push(a, 2);
  ring.clear();
  uint8_t out[FrameRing::SLOT_SIZE];
  EXPECT_EQ(ring.pop(out), 0);
  ring.push(a, 2);
  EXPECT_EQ(ring.pop(out), 2);
}

TEST(FrameRing, OneProducerOneConsumerLoseNothingBelowCapacity) {
  auto ring = std::make_unique<FrameRing>();
  constexpr int kFrames = 20000;
  std::thread producer([&] {
    uint8_t frame[5] = {0xAA, 0, 0, 0, 0x55};
    for (int i = 0; i < kFrames; ++i) {
      frame[1] = static_cast<uint8_t>(i);
      frame[2] = static_cast<uint8_t>(i >> 8);
      while (ring->push(frame, 5) == FrameRing::Push::FULL) std::this_thread::yield();
    }
  });
  uint8_t out[FrameRing::SLOT_SIZE];
  for (int expected = 0; expected < kFrames;) {
    if (ring->pop(out) == 0) {
      std::this_thread::yield();
      continue;
    }
    // The counter travels low byte first: 300 is sent as 0x2C, 0x01 and joins to 300 again. A
    // lost, repeated or reordered frame breaks the match.
    ASSERT_EQ(out[1] | (out[2] << 8), expected & 0xFFFF);
    ++expected;
  }
  producer.join();
}
