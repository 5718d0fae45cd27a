// The runtime's connection against a scripted board on a socket pair of its own:
// replies find their thread, and events run on the thread they are addressed to,
// even while it waits for a reply.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "ce/errors.h"
#include "core/connection.h"
#include "proto/core_ops.h"

namespace {

namespace proto = zel::proto;

// Ops of this test only.
constexpr proto::Op kEcho = 0x7001;            // u32 v -> u32 v
constexpr proto::Op kBlockUntilEcho = 0x7002;  // answered after the next echo of the same thread
constexpr proto::Op kMarkThenEcho = 0x7003;    // a process event kProcessMark, then the echo
constexpr proto::Op kPingThread = 0x7004;      // u32 tid: event kPing (u32 7) to that thread
constexpr proto::Op kEchoThenMark = 0x7005;    // the echo, then soon after a process event kProcessMark
constexpr proto::Op kBurst = 0x7006;           // u32 tid, u32 replyFirst: kProcessMark, kPing, answer in one write
constexpr proto::Op kPing = 0x7801;            // event: u32 v
constexpr proto::Op kProcessPing = 0x7802;     // event to the process
constexpr proto::Op kProcessMark = 0x7803;     // event to the process

class ScriptedBoard {
 public:
  ScriptedBoard() {
    path_ = "/tmp/zel-conn-" + std::to_string(::getpid()) + ".sock";
    listen_ = proto::listenUnix(path_);
    thread_ = std::thread([this] { serve(); });
  }
  const std::string& path() const { return path_; }

 private:
  void reply(int fd, const proto::Frame& request, const proto::Writer& w) {
    proto::writeFrame(fd, {proto::Kind::Reply, 0, request.seq, request.thread, w.data()});
  }
  void serve() {
    pollfd p{listen_, POLLIN, 0};
    ::poll(&p, 1, -1);
    int fd = ::accept(listen_, nullptr, nullptr);
    // The listening socket is non-blocking; the connection need not be.
    ::fcntl(fd, F_SETFL, 0);
    std::vector<proto::Frame> blocked;
    proto::Frame f;
    while (proto::readFrame(fd, f)) {
      if (f.op == proto::core::Hello::id) {
        proto::Writer w = proto::replyPayload(0);
        w.str("test.exe").str("\\test.exe").i64(0).u64(0);
        reply(fd, f, w);
      } else if (f.op == kEcho) {
        proto::Writer w = proto::replyPayload(0);
        w.raw(f.payload.data(), f.payload.size());
        reply(fd, f, w);
        for (auto it = blocked.begin(); it != blocked.end();) {
          if (it->thread == f.thread) {
            reply(fd, *it, proto::replyPayload(0));
            it = blocked.erase(it);
          } else {
            ++it;
          }
        }
      } else if (f.op == kMarkThenEcho) {
        proto::writeFrame(fd, {proto::Kind::Event, kProcessMark, 0, 0, f.payload});
        proto::Writer w = proto::replyPayload(0);
        w.raw(f.payload.data(), f.payload.size());
        reply(fd, f, w);
      } else if (f.op == kEchoThenMark) {
        proto::Writer w = proto::replyPayload(0);
        w.raw(f.payload.data(), f.payload.size());
        reply(fd, f, w);
        // Late enough to find the caller gone, not reading.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        proto::writeFrame(fd, {proto::Kind::Event, kProcessMark, 0, 0, f.payload});
      } else if (f.op == kPingThread) {
        proto::Writer ping;
        ping.u32(7);
        proto::writeFrame(fd, {proto::Kind::Event, kPing, 0, f.reader().u32(), ping.data()});
        reply(fd, f, proto::replyPayload(0));
      } else if (f.op == kBurst) {
        auto in = f.reader();
        uint32_t tid = in.u32();
        bool replyFirst = in.u32() != 0;
        proto::Writer ping;
        ping.u32(7);
        auto mark = proto::encodeFrame(proto::Kind::Event, kProcessMark, 0, 0, ping.data());
        auto toThread = proto::encodeFrame(proto::Kind::Event, kPing, 0, tid, ping.data());
        auto answer = proto::encodeFrame(proto::Kind::Reply, 0, f.seq, f.thread, proto::replyPayload(0).data());
        std::vector<uint8_t> burst = replyFirst ? answer : std::vector<uint8_t>{};
        for (auto* part : {&mark, &toThread}) burst.insert(burst.end(), part->begin(), part->end());
        if (!replyFirst) burst.insert(burst.end(), answer.begin(), answer.end());
        proto::writeAll(fd, burst.data(), burst.size());
      } else if (f.op == kBlockUntilEcho) {
        blocked.push_back(f);
        proto::Writer ping;
        ping.u32(42);
        proto::writeFrame(fd, {proto::Kind::Event, kPing, 0, f.thread, ping.data()});
        proto::writeFrame(fd, {proto::Kind::Event, kProcessPing, 0, 0, ping.data()});
      } else {
        reply(fd, f, proto::replyPayload(ERROR_NOT_SUPPORTED));
      }
    }
    ::close(fd);
  }
  std::string path_;
  int listen_;
  std::thread thread_;
};

ce::Connection* connection() {
  static ScriptedBoard* board = [] {
    auto* b = new ScriptedBoard;
    ::setenv("ZEL_BOARD", b->path().c_str(), 1);
    return b;
  }();
  (void)board;
  return ce::Connection::get();
}

uint32_t echo(uint32_t v) {
  proto::Writer w;
  w.u32(v);
  auto r = connection()->call(kEcho, w);
  EXPECT_EQ(r.error, 0u);
  return r.fields().u32();
}

TEST(Connection, EveryThreadGetsItsOwnReplies) {
  ASSERT_NE(connection(), nullptr);
  EXPECT_EQ(connection()->exeName(), "test.exe");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (uint32_t i = 0; i < 500; ++i)
        if (echo(t * 100000 + i) != t * 100000 + i) ++wrong;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Connection, AnEventRunsOnItsThreadWhileItWaitsAndMayCallInTurn) {
  ASSERT_NE(connection(), nullptr);
  std::atomic<DWORD> ranOn{0};
  std::atomic<uint32_t> nestedReply{0};
  std::atomic<int> processPings{0};
  connection()->setProcessEventHandler(kProcessPing, [&](const proto::Frame&) { ++processPings; });
  connection()->setThreadEventHandler(kPing, [&](const proto::Frame& f) {
    ranOn = ce::currentThreadId();
    // The board answers the outer request only after this nested one.
    nestedReply = echo(f.reader().u32() + 1);
  });
  DWORD waiter = 0;
  std::thread t([&] {
    waiter = ce::currentThreadId();
    auto r = connection()->call(kBlockUntilEcho, {});
    EXPECT_EQ(r.error, 0u);
  });
  t.join();
  EXPECT_EQ(ranOn.load(), waiter);
  EXPECT_EQ(nestedReply.load(), 43u);
  EXPECT_EQ(processPings.load(), 1);
}

// Waiting threads read the socket in turn; process handlers must still run on the
// reader thread alone, and before anything the board sent after their event.
TEST(Connection, ProcessEventsRunOffTheWaitingThreadsAndBeforeLaterReplies) {
  ASSERT_NE(connection(), nullptr);
  std::mutex lock;
  std::set<DWORD> handlerThreads;
  std::set<uint32_t> marked;
  connection()->setProcessEventHandler(kProcessMark, [&](const proto::Frame& f) {
    std::lock_guard g(lock);
    handlerThreads.insert(ce::currentThreadId());
    marked.insert(f.reader().u32());
  });
  std::set<DWORD> callers;
  std::atomic<int> unmarkedReplies{0};
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      {
        std::lock_guard g(lock);
        callers.insert(ce::currentThreadId());
      }
      for (uint32_t i = 0; i < 300; ++i) {
        proto::Writer w;
        w.u32(t * 1000 + i);
        auto r = connection()->call(kMarkThenEcho, w);
        ASSERT_EQ(r.error, 0u);
        std::lock_guard g(lock);
        if (!marked.count(r.fields().u32())) ++unmarkedReplies;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(unmarkedReplies, 0);
  EXPECT_EQ(marked.size(), 6u * 300u);
  ASSERT_EQ(handlerThreads.size(), 1u);
  EXPECT_EQ(callers.count(*handlerThreads.begin()), 0u);
}

// The thread that read its reply leaves the event behind it in the socket and waits for
// nothing more: the reader thread must take the socket over and run it, a short while
// after the socket was last let go, also when another call let it go a moment before.
TEST(Connection, AProcessEventRunsWhileNoThreadWaits) {
  ASSERT_NE(connection(), nullptr);
  static std::atomic<int> marks{0};
  connection()->setProcessEventHandler(kProcessMark, [](const proto::Frame&) { ++marks; });
  int round = 0;
  for (bool callJustBefore : {false, true}) {
    for (int i = 0; i < 3; ++i) {
      if (callJustBefore) {
        echo(1);
        std::this_thread::sleep_for(std::chrono::microseconds(1500));
      }
      proto::Writer w;
      w.u32(static_cast<uint32_t>(++round));
      ASSERT_EQ(connection()->call(kEchoThenMark, w).error, 0u);
      for (int wait = 0; wait < 10000 && marks < round; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(marks, round) << "a call just before: " << callJustBefore;
    }
  }
}

// Frames that come in one read each reach their own: the reader's answer, another
// thread's event and a process event, the answer before or behind the others.
TEST(Connection, FramesReadTogetherEachReachTheirThread) {
  ASSERT_NE(connection(), nullptr);
  static std::atomic<int> marks{0};
  static std::atomic<int> pings{0};
  connection()->setProcessEventHandler(kProcessMark, [](const proto::Frame&) { ++marks; });
  connection()->setThreadEventHandler(kPing, [](const proto::Frame&) { ++pings; });
  for (uint32_t replyFirst : {0u, 1u}) {
    for (int round = 0; round < 20; ++round) {
      marks = 0;
      pings = 0;
      std::atomic<DWORD> pumper{0};
      std::thread t([&] {
        connection()->pumpEvents(0);
        pumper = ce::currentThreadId();
        while (pings == 0) connection()->pumpEvents(INFINITE);
      });
      while (pumper == 0) std::this_thread::yield();
      proto::Writer w;
      w.u32(pumper).u32(replyFirst);
      EXPECT_EQ(connection()->call(kBurst, w).error, 0u);
      t.join();
      for (int i = 0; i < 10000 && marks == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(marks, 1) << "reply first: " << replyFirst;
      EXPECT_EQ(pings, 1) << "reply first: " << replyFirst;
    }
  }
}

TEST(Connection, PumpingRunsTheThreadsEventsAndEndsOnWakeOrTimeOut) {
  ASSERT_NE(connection(), nullptr);
  std::atomic<DWORD> ranOn{0};
  connection()->setThreadEventHandler(kPing, [&](const proto::Frame&) { ranOn = ce::currentThreadId(); });
  EXPECT_EQ(connection()->pumpEvents(30), 0u);

  std::atomic<DWORD> pumper{0};
  std::atomic<size_t> handled{99};
  std::thread t([&] {
    // An event for a thread the connection does not know yet is dropped, as no wait of
    // that thread could collect it: the thread makes itself known before it is named.
    connection()->pumpEvents(0);
    pumper = ce::currentThreadId();
    handled = connection()->pumpEvents(INFINITE);
  });
  while (pumper == 0) std::this_thread::yield();
  proto::Writer w;
  w.u32(pumper);
  EXPECT_EQ(connection()->call(kPingThread, w).error, 0u);
  t.join();
  EXPECT_EQ(handled, 1u);
  EXPECT_EQ(ranOn, pumper.load());

  pumper = 0;
  std::thread idle([&] {
    pumper = ce::currentThreadId();
    handled = connection()->pumpEvents(INFINITE);
  });
  while (pumper == 0) std::this_thread::yield();
  connection()->wake(pumper);
  idle.join();
  EXPECT_EQ(handled, 0u);
}

TEST(Connection, AnUnknownOpIsRefusedNotHung) {
  ASSERT_NE(connection(), nullptr);
  EXPECT_EQ(connection()->call(0x7FFF, {}).error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
