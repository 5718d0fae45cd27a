/*
 * Exercises framing in memory and over a real socket pair. The cutter tests feed bytes by hand and
 * check when frames appear and when the cutter gives up; the socket tests check whole frames, a
 * closed peer and path length.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "proto/frame.h"

namespace zel::proto {
namespace {

TEST(FrameCutter, CutsFramesFedByteByByte) {
  Writer payload;
  payload.u32(42).str("hi");
  auto a = encodeFrame(Kind::Request, 3, 17, 99, payload.data());
  auto b = encodeFrame(Kind::Event, 5, 0, 7, {});
  std::vector<uint8_t> stream(a);
  stream.insert(stream.end(), b.begin(), b.end());
  FrameCutter cutter;
  std::vector<Frame> frames;
  // Single bytes make next() meet each partial header and payload: the first frame is 16 + 10
  // bytes, so it appears only at byte 26.
  for (uint8_t byte : stream) {
    cutter.feed(&byte, 1);
    while (auto f = cutter.next()) frames.push_back(*f);
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, Kind::Request);
  EXPECT_EQ(frames[0].op, 3);
  EXPECT_EQ(frames[0].seq, 17u);
  EXPECT_EQ(frames[0].thread, 99u);
  EXPECT_EQ(frames[0].payload, payload.data());
  EXPECT_EQ(frames[1].kind, Kind::Event);
  EXPECT_TRUE(frames[1].payload.empty());
  EXPECT_EQ(cutter.buffered(), 0u);
}

TEST(FrameCutter, MalformedHeadersAreRefusedForGood) {
  struct Case {
    const char* what;
    uint32_t length;
    uint16_t kind;
  };
  const Case cases[] = {{"unknown kind", 0, 9}, {"kind zero", 0, 0}, {"oversized payload", kMaxPayload + 1, 1}};
  for (const auto& c : cases) {
    Writer w;
    w.u32(c.length).u16(c.kind).u16(1).u32(1).u32(1);
    FrameCutter cutter;
    cutter.feed(w.data().data(), w.size());
    EXPECT_FALSE(cutter.next()) << c.what;
    EXPECT_TRUE(cutter.malformed()) << c.what;
    // A good frame after a bad header must not revive the cutter.
    auto good = encodeFrame(Kind::Request, 1, 1, 1, {});
    cutter.feed(good.data(), good.size());
    EXPECT_FALSE(cutter.next()) << c.what;
  }
}

TEST(FrameSocket, WritesAndReadsWholeFrames) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Frame out{Kind::Reply, 0, 5, 6, std::vector<uint8_t>(100000, 0xAB)};
  // The payload may exceed the socket's buffer, so writing on the reading thread could block
  // forever.
  std::thread writer([&] { EXPECT_TRUE(writeFrame(fds[0], out)); });
  Frame in;
  EXPECT_TRUE(readFrame(fds[1], in));
  writer.join();
  EXPECT_EQ(in.payload, out.payload);
  EXPECT_EQ(in.seq, 5u);
  ::close(fds[0]);
  // The peer is closed and its bytes are used up, so the header read meets end of stream.
  EXPECT_FALSE(readFrame(fds[1], in));
  ::close(fds[1]);
}

TEST(FrameSocket, OverlongSocketPathIsRefused) {
  // Longer than sun_path, which holds 108 bytes on Linux.
  EXPECT_EQ(connectUnix(std::string(200, 'x')), -1);
  EXPECT_EQ(listenUnix(std::string(200, 'x')), -1);
}

}  // namespace
}  // namespace zel::proto
