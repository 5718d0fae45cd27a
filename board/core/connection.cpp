#include "core/connection.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "core/event_loop.h"

namespace zel::board {

Connection::Connection(EventLoop& loop, int fd, std::shared_ptr<Process> process)
    : loop_(loop), fd_(fd), process_(std::move(process)) {}

Connection::~Connection() { close(); }

void Connection::close() {
  if (fd_ < 0) return;
  loop_.unwatch(fd_);
  ::close(fd_);
  fd_ = -1;
}

namespace {
// What a client may leave unread before the board gives up on it.
constexpr size_t kMaxBacklog = 64u << 20;
}  // namespace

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
      while (auto f = cutter_.next()) frames.push_back(std::move(*f));
      if (cutter_.malformed()) return false;
      if (static_cast<size_t>(n) < sizeof buf) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

}  // namespace zel::board
