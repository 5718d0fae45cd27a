/*
 * Feeds byte chunks to a splitter and compares the frames it cuts out with those expected. A
 * splitter handed to Cut keeps its leftover bytes between calls, which the tests on split frames
 * and on buffer growth rely on, while the other overload starts with a fresh one. The inputs run
 * from whole and divided frames through broken ones to plain noise, and the limit of 50 bytes is
 * tried from both sides.
 */
#include "frame_splitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_environment.h"

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

// Feeds the chunks as the reader does (append, next until 0, compact) and collects
// every frame in order.
Frames Cut(FrameSplitter& splitter, const std::vector<std::vector<uint8_t>>& chunks) {
  Frames frames;
  for (const auto& chunk : chunks) {
    EXPECT_TRUE(splitter.append(chunk.data(), static_cast<int>(chunk.size())));
    uint8_t frame[FrameSplitter::MAX_FRAME];
    while (int length = splitter.next(frame)) frames.emplace_back(frame, frame + length);
    splitter.compact();
  }
  return frames;
}

Frames Cut(const std::vector<std::vector<uint8_t>>& chunks) {
  FrameSplitter splitter;
  return Cut(splitter, chunks);
}

// The third byte n gives the size as n + 2, so 6 makes these 8 bytes. The byte before 0x55 is the
// low byte of the sum after the start byte: 0x17 + 0x06 + 0x02 + 0x00 + 0xC3 = 0xE2.
const std::vector<uint8_t> kKey = Bytes({0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2, 0x55});
const std::vector<uint8_t> kSource = Bytes({0xAA, 0x17, 0x07, 0x00, 0x00, 0x40, 0x00, 0x5E, 0x55});

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(FrameSplitter, TwoFramesInOneRead) { EXPECT_EQ(Cut({Join({kKey, kSource})}), (Frames{kKey, kSource})); }

TEST(FrameSplitter, FrameSplitOverTwoReads) {
  FrameSplitter splitter;
  const std::vector<uint8_t> first(kSource.begin(), kSource.begin() + 4);
  const std::vector<uint8_t> second(kSource.begin() + 4, kSource.end());
  EXPECT_TRUE(Cut(splitter, {first}).empty());
  EXPECT_EQ(Cut(splitter, {second}), Frames{kSource});
}

TEST(FrameSplitter, SplitAtEveryPosition) {
  const auto stream = Join({kKey, kSource, kKey});
  // Starts at 1 and stops before the end so that neither part is empty; the 25 bytes give 24
  // splits.
  for (size_t at = 1; at < stream.size(); ++at) {
    const std::vector<uint8_t> a(stream.begin(), stream.begin() + static_cast<long>(at));
    const std::vector<uint8_t> b(stream.begin() + static_cast<long>(at), stream.end());
    EXPECT_EQ(Cut({a, b}), (Frames{kKey, kSource, kKey})) << at;
  }
}

TEST(FrameSplitter, BytesBeforeTheStartByteAreSkipped) {
  EXPECT_EQ(Cut({Join({Bytes({0x01, 0x55, 0x02}), kKey})}), Frames{kKey});
}

TEST(FrameSplitter, EndAndStartBytesInsideDataAreOrdinary) {
  // Data 0x55 and 0xAA inside the frame, its length says where it ends.
  const auto frame = Bytes({0xAA, 0x17, 0x08, 0x02, 0x00, 0x55, 0xAA, 0x01, 0x23, 0x55});
  EXPECT_EQ(Cut({frame}), Frames{frame});
}

TEST(FrameSplitter, EndByteRightAfterStartIsATwoByteFrame) {
  // 0x55 stands where the type would be, so no length is read and the next frame follows at once.
  EXPECT_EQ(Cut({Join({Bytes({0xAA, 0x55}), kKey})}), (Frames{Bytes({0xAA, 0x55}), kKey}));
}

TEST(FrameSplitter, RefusesAChunkOverTheLimit) {
  FrameSplitter splitter;
  std::vector<uint8_t> big(51, 0);
  EXPECT_FALSE(splitter.append(big.data(), 51));
  EXPECT_TRUE(splitter.append(big.data(), 50));
}

struct Resync {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<uint8_t> broken;
};

class Resynchronisation : public testing::TestWithParam<Resync> {};

// A start byte whose frame can never end where its length says must not hold back
// the frames behind it (at the latest once 50 bytes have followed it).
TEST_P(Resynchronisation, LaterFramesStillArrive) {
  // The trailing frames supply the bytes that disprove a false length. After a lone 0xAA, the next
  // frame's 0x17 sits in the length position and claims 23 + 2 = 25 bytes, more than the first two
  // chunks hold together (9 + 9).
  EXPECT_EQ(Cut({Join({GetParam().broken, kKey}), kSource, kKey, kKey, kKey}),
            (Frames{kKey, kSource, kKey, kKey, kKey}));
}

INSTANTIATE_TEST_SUITE_P(
    Broken, Resynchronisation,
    testing::Values(Resync{"lost_end_byte", Bytes({0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2})},
                    Resync{"wrong_end_byte", Bytes({0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2, 0x54})},
                    Resync{"length_is_end_byte", Bytes({0xAA, 0x17, 0x55})},
                    Resync{"length_zero", Bytes({0xAA, 0x17, 0x00, 0x00})},
                    Resync{"length_one", Bytes({0xAA, 0x17, 0x01, 0x00})}, Resync{"lone_start_byte", Bytes({0xAA})},
                    Resync{"length_over_fifty", Bytes({0xAA, 0x17, 0x31, 0x00, 0x00})},
                    Resync{"length_255", Bytes({0xAA, 0x17, 0xFF})}),
    [](const testing::TestParamInfo<Resync>& info) { return std::string(info.param.name); });

TEST(FrameSplitter, FrameOverFiftyBytesIsDiscarded) {
  // n = 49 makes a 51-byte frame that ends correctly.
  std::vector<uint8_t> longFrame(51, 0x00);
  longFrame[0] = 0xAA;
  longFrame[1] = 0x17;
  longFrame[2] = 49;
  longFrame[50] = 0x55;
  const std::vector<uint8_t> a(longFrame.begin(), longFrame.begin() + 30);
  const std::vector<uint8_t> b(longFrame.begin() + 30, longFrame.end());
  // The 51 bytes go in as 30 and 21 because append takes at most 50 at a time.
  EXPECT_EQ(Cut({a, b, kKey}), Frames{kKey});
}

TEST(FrameSplitter, FiftyByteFrameIsKept) {
  std::vector<uint8_t> frame(50, 0x00);
  frame[0] = 0xAA;
  frame[1] = 0x17;
  frame[2] = 48;
  // Byte 48, the checksum position, stays 0 although the sum is 0x17 + 0x30 = 0x47. The frame is
  // still expected, so cutting goes by length and end byte and leaves the checksum out.
  frame[49] = 0x55;
  const std::vector<uint8_t> a(frame.begin(), frame.begin() + 25);
  const std::vector<uint8_t> b(frame.begin() + 25, frame.end());
  EXPECT_EQ(Cut({a, b}), Frames{frame});
}

TEST(FrameSplitter, NoiseWithoutStartBytesDoesNotAccumulate) {
  FrameSplitter splitter;
  const std::vector<uint8_t> noise(50, 0x13);
  for (int i = 0; i < 100; ++i) Cut(splitter, {noise});
  EXPECT_EQ(splitter.bufferedBytes(), 0u);
  // 100 chunks of 50 bytes, none of them 0xAA, so every byte counts as discarded.
  EXPECT_EQ(splitter.discardedBytes(), 5000u);
  EXPECT_EQ(Cut(splitter, {kKey}), Frames{kKey});
}

TEST(FrameSplitter, BufferStaysBoundedOnAnyStream) {
  FrameSplitter splitter;
  std::vector<uint8_t> chunk(50);
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    for (auto& b : chunk) {
      seed = seed * 1103515245 + 12345;
      // One bit of the generator makes about half the bytes start bytes, so false starts are
      // frequent. The fixed seed repeats the same stream in every run.
      b = static_cast<uint8_t>((seed >> 16) & 1 ? 0xAA : seed >> 24);
    }
    Cut(splitter, {chunk});
    ASSERT_LT(splitter.bufferedBytes(), 50u);
  }
}

}  // namespace
