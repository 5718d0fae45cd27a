// What a program's calls do once its board is gone: a scripted board answers just
// enough to start the call, then closes the connection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "ce/ce.h"
#include "proto/core_ops.h"
#include "proto/frame.h"
#include "proto/schema.h"

namespace {

namespace proto = zel::proto;
namespace op = zel::proto::core;

void reply(int fd, const proto::Frame& request, const proto::Writer& w) {
  proto::writeFrame(fd, {proto::Kind::Reply, 0, request.seq, request.thread, w.data()});
}

// Answers the hello and the queue's creation, grants the first read a standing, and
// goes away.
void boardThatLeavesAStandingReader(int listening) {
  pollfd p{listening, POLLIN, 0};
  ::poll(&p, 1, -1);
  int fd = ::accept(listening, nullptr, nullptr);
  ::fcntl(fd, F_SETFL, 0);
  proto::Frame f;
  while (proto::readFrame(fd, f)) {
    if (f.op == op::Hello::id) {
      proto::Writer w = proto::replyPayload(0);
      w.str("test.exe").str("\\test.exe").i64(0).u64(0);
      reply(fd, f, w);
    } else if (f.op == op::CreateQueue::id) {
      reply(fd, f, proto::encodeReply(op::CreateQueue::Reply{5, false}));
    } else if (f.op == op::ReadQueue::id) {
      reply(fd, f, proto::encodeReply(op::ReadQueue::Reply{{}, 0, true}));
      break;
    }
  }
  ::close(fd);
}

TEST(BoardGone, AStandingReadEndsWithABrokenPipeInsteadOfWaitingForPushes) {
  std::string path = "/tmp/zel-gone-" + std::to_string(::getpid()) + ".sock";
  int listening = proto::listenUnix(path);
  ASSERT_GE(listening, 0);
  std::thread board(boardThatLeavesAStandingReader, listening);
  ::setenv("ZEL_BOARD", path.c_str(), 1);
  MSGQUEUEOPTIONS options{sizeof options, MSGQUEUE_ALLOW_BROKEN, 0, 68, TRUE};
  HANDLE queue = CreateMsgQueue("Q", &options);
  ASSERT_NE(queue, nullptr);
  char record[68];
  DWORD got = 0, flags = 0;
  EXPECT_FALSE(ReadMsgQueue(queue, record, sizeof record, &got, INFINITE, &flags));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  board.join();
  ::close(listening);
  ::unlink(path.c_str());
}

}  // namespace
