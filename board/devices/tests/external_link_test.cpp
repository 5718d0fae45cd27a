/*
 * Runs the external link against real peers: Unix and TCP listeners and a pseudo terminal.
 * LinkRunner owns an event loop on its own thread; the test thread posts work to it and waits for
 * the bytes and log lines that the hooks gather under a mutex. The socket tests share one exchange
 * in which the peer closes and is joined again, another test starts the link before its peer
 * exists, and the serial test checks that control bytes pass unchanged.
 */
#include "devices/external_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace zel::devices {
namespace {

using namespace std::chrono_literals;
// Upper bound for each wait, so that a broken link fails its test instead of hanging it; a working
// one returns as soon as its condition holds.
constexpr auto kPatience = 10s;

// The board side: an event loop on its own thread with one external link.
class LinkRunner {
 public:
  explicit LinkRunner(const std::string& spec) {
    std::string error;
    auto parsed = parseLinkSpec(spec, error);
    EXPECT_TRUE(parsed) << error;
    LinkBackend::Hooks hooks;
    // The hooks can run on the loop's thread while the test thread waits, so both lists change
    // under the mutex and each change wakes the waiter.
    hooks.received = [this](std::span<const uint8_t> b) {
      std::lock_guard lock(mutex_);
      received_.insert(received_.end(), b.begin(), b.end());
      changed_.notify_all();
    };
    hooks.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      logLines_.push_back(line);
      changed_.notify_all();
    };
    link_ = std::make_unique<ExternalLink>(loop_, *parsed, hooks, 50ms);
    // Posted rather than called, so that the link starts on the loop's thread, where the later
    // sends run too. The link is built before the thread exists, so the closure finds it ready.
    loop_.post([this] { link_->start(); });
    thread_ = std::thread([this] { loop_.run(); });
  }
  ~LinkRunner() {
    loop_.post([this] { link_.reset(); });
    loop_.stop();
    // The join has to finish before the members are destroyed: the loop's thread uses the loop and
    // the link and, through the hooks, the mutex and both lists.
    thread_.join();
  }

  void send(std::vector<uint8_t> bytes) {
    // The closure holds its own copy of the bytes, because the caller's vector is gone by the time
    // the loop gets to them.
    loop_.post([this, bytes] { link_->send(bytes); });
  }
  // The condition is tested before the first sleep, so bytes that came earlier count as well.
  // False means that kPatience ran out.
  bool waitReceived(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return received_.size() >= count; });
  }
  std::vector<uint8_t> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits for the n-th log line containing `text`.
  bool waitLog(const std::string& text, int n = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
      int found = 0;
      // Matches by substring and counts a line once, over the whole log so far. "connected" is
      // therefore also found in "disconnected" and "not connected".
      for (auto& l : logLines_) found += l.find(text) != std::string::npos;
      return found >= n;
    });
  }

 private:
  // Declared before link_ and so destroyed after it, because the link is built on this loop.
  board::EventLoop loop_;
  std::unique_ptr<ExternalLink> link_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> received_;
  std::vector<std::string> logLines_;
};

// Polls first because accept alone would block without limit; -1 stands for a timeout as well as a
// failed accept.
int acceptWithin(int listener) {
  pollfd p{listener, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) != 1) return -1;
  return ::accept(listener, nullptr, nullptr);
}

// A stream may hand over its bytes in pieces, so this reads until `n` are there and never takes
// more than that. On a timeout, an error or the end of the stream it returns what it has, and the
// caller's comparison fails.
std::vector<uint8_t> readExactly(int fd, size_t n) {
  std::vector<uint8_t> out;
  while (out.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) != 1) break;
    uint8_t buffer[256];
    ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, n - out.size()));
    if (got <= 0) break;
    out.insert(out.end(), buffer, buffer + got);
  }
  return out;
}

const std::vector<uint8_t> kKeyFrame{0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2, 0x55};
const std::vector<uint8_t> kQuery{0x71, 0x06, 0x00, 0x01, 0x0C, 0x84};

// Bytes both ways, then the peer goes away and comes back: the link notices, logs it
// and carries bytes again after reconnecting.
void exerciseSocketPeer(int listener, const std::string& spec) {
  LinkRunner runner(spec);
  int peer = acceptWithin(listener);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(runner.waitLog("connected"));
  // One frame in two writes: the link may see it in pieces, and the bytes must still arrive
  // complete and in order.
  ASSERT_EQ(::write(peer, kKeyFrame.data(), 3), 3);
  ASSERT_EQ(::write(peer, kKeyFrame.data() + 3, kKeyFrame.size() - 3), ssize_t(kKeyFrame.size() - 3));
  ASSERT_TRUE(runner.waitReceived(kKeyFrame.size()));
  EXPECT_EQ(runner.received(), kKeyFrame);
  runner.send(kQuery);
  EXPECT_EQ(readExactly(peer, kQuery.size()), kQuery);

  ::close(peer);
  // Waiting for this line makes sure that the loss was noticed before the next connection is
  // expected.
  ASSERT_TRUE(runner.waitLog("disconnected"));
  peer = acceptWithin(listener);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(runner.waitLog("connected", 3));  // connected, disconnected, connected
  runner.send(kQuery);
  EXPECT_EQ(readExactly(peer, kQuery.size()), kQuery);
  ::close(peer);
}

TEST(ExternalLink, UnixPeerCarriesBytesAndIsRejoinedAfterADisconnect) {
  // The process id keeps the socket directories of parallel runs apart.
  auto dir = std::filesystem::temp_directory_path() / ("zel-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "mcu.sock").string();
  ::unlink(path.c_str());
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  exerciseSocketPeer(listener, "unix:" + path);
  ::close(listener);
  std::filesystem::remove_all(dir);
}

TEST(ExternalLink, TcpPeerCarriesBytesAndIsRejoinedAfterADisconnect) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the kernel picks a free one; getsockname reads it back for the
  // spec.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  exerciseSocketPeer(listener, "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  ::close(listener);
}

TEST(ExternalLink, AMissingPeerIsWaitedForAndJoinedWhenItAppears) {
  auto dir = std::filesystem::temp_directory_path() / ("zel-late-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "mcu.sock").string();
  LinkRunner runner("unix:" + path);
  // Nothing listens at the path yet, so the first attempt has to fail. The listener is created
  // only after that is logged, which makes the connection below the result of a later attempt.
  ASSERT_TRUE(runner.waitLog("not connected"));
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  int peer = acceptWithin(listener);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(::write(peer, kKeyFrame.data(), kKeyFrame.size()), ssize_t(kKeyFrame.size()));
  ASSERT_TRUE(runner.waitReceived(kKeyFrame.size()));
  ::close(peer);
  ::close(listener);
  std::filesystem::remove_all(dir);
}

TEST(ExternalLink, SerialLineOnAPseudoTerminalIsRawBothWays) {
  int master = -1, slave = -1;
  char name[256];
  // The test keeps `slave` open itself, so the terminal stays up on the master's side whether or
  // not the link has it open.
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  {
    // The inner scope ends the link before the two descriptors are closed.
    LinkRunner runner(std::string("serial:") + name + ":57600");
    ASSERT_TRUE(runner.waitLog("connected"));
    // Bytes a cooked terminal would change: CR, NUL, ^C, ^D, DEL.
    std::vector<uint8_t> awkward{0x0D, 0x00, 0x03, 0x04, 0x7F, 0x0A};
    std::vector<uint8_t> fromBoard = kKeyFrame;
    fromBoard.insert(fromBoard.end(), awkward.begin(), awkward.end());
    ASSERT_EQ(::write(master, fromBoard.data(), fromBoard.size()), ssize_t(fromBoard.size()));
    ASSERT_TRUE(runner.waitReceived(fromBoard.size()));
    EXPECT_EQ(runner.received(), fromBoard);
    std::vector<uint8_t> toBoard = kQuery;
    toBoard.insert(toBoard.end(), awkward.begin(), awkward.end());
    // With output processing left on, the closing 0A would reach the master as 0D 0A.
    runner.send(toBoard);
    EXPECT_EQ(readExactly(master, toBoard.size()), toBoard);
  }
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace zel::devices
