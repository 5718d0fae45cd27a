#include "core/connection.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/event_loop.h"

namespace zel::board {

Connection::Connection(EventLoop& loop, int fd, std::shared_ptr<Process> process)
    : loop_(loop), fd_(fd), process_(std::move(process)) {}

namespace {
// What a client may leave unread before the board gives up on it.
constexpr size_t kMaxBacklog = 64u << 20;
// Unfinished frames of all clients together, and how long one may stay unfinished:
// a frame may be large, but many clients each starting one must not take the
// board's memory, nor may one hold its part for ever.
constexpr size_t kMaxPartialTotal = 64u << 20;
constexpr auto kPartialTimeout = std::chrono::seconds(10);
size_t partialTotal = 0;
}  // namespace

Connection::~Connection() { close(); }

void Connection::close() {
  if (!open_) return;
  open_ = false;
  if (fd_ >= 0) {
    loop_.unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  partialTotal -= partialCounted_;
  partialCounted_ = 0;
  if (partialTimer_) loop_.cancelTimer(partialTimer_);
  partialTimer_ = 0;
}

std::string Connection::dropReason() const {
  if (malformed()) return "malformed message";
  if (overBudget_) return "unfinished frames past the board's limit";
  if (stalled_) return "a frame left unfinished";
  return "";
}

// The time limit runs from the last finished frame, so a client streaming large
// frames is never cut off, only one that stops in the middle of one.
void Connection::accountPartial(bool progressed) {
  size_t now = cutter_.buffered();
  partialTotal = partialTotal - partialCounted_ + now;
  partialCounted_ = now;
  if (partialTimer_ && (progressed || now == 0)) {
    loop_.cancelTimer(partialTimer_);
    partialTimer_ = 0;
  }
  if (now == 0 || partialTimer_) return;
  std::weak_ptr<Connection> weak = weak_from_this();
  partialTimer_ = loop_.addTimer(std::chrono::duration_cast<std::chrono::milliseconds>(kPartialTimeout), [weak] {
    auto c = weak.lock();
    if (!c || c->fd_ < 0) return;
    c->partialTimer_ = 0;
    c->stalled_ = true;
    // The read side sees the hang-up and the board drops the client the usual way.
    ::shutdown(c->fd_, SHUT_RDWR);
  });
}

void Connection::send(std::vector<uint8_t> bytes) {
  if (fd_ < 0) return;
  if (out_.size() - outPos_ + bytes.size() > kMaxBacklog) {
    // The read side sees the hang-up and the board drops the client the usual way.
    ::shutdown(fd_, SHUT_RDWR);
    return;
  }
  if (out_.empty()) {
    out_ = std::move(bytes);
    outPos_ = 0;
  } else {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  flush();
}

void Connection::flush() {
  while (fd_ >= 0 && outPos_ < out_.size()) {
    ssize_t n = ::send(fd_, out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      outPos_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The peer is gone; the read side notices and closes.
    out_.clear();
    outPos_ = 0;
    return;
  }
  if (outPos_ == out_.size()) {
    out_.clear();
    outPos_ = 0;
  }
  bool want = !out_.empty();
  if (fd_ >= 0 && want != wantWrite_) {
    wantWrite_ = want;
    loop_.modify(fd_, EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u));
  }
}

bool Connection::receive(std::vector<proto::Frame>& frames) {
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      cutter_.feed(buf, static_cast<size_t>(n));
      size_t before = frames.size();
      while (auto f = cutter_.next()) frames.push_back(std::move(*f));
      if (cutter_.malformed()) return false;
      accountPartial(frames.size() > before);
      if (partialTotal > kMaxPartialTotal) {
        overBudget_ = true;
        return false;
      }
      if (static_cast<size_t>(n) < sizeof buf) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

}  // namespace zel::board
