/*
 * Carries bytes over a descriptor that must not block, as a small state machine on the event loop.
 * attempt() opens the endpoint and ends in Connecting, Connected or a retry; onEvents() finishes a
 * connect, reads and writes. send() appends to out_ and flush() writes what the descriptor takes,
 * asking for EPOLLOUT only while bytes remain. A failed connect and lose() both close the
 * descriptor and schedule the next attempt.
 */
#include "devices/external_link.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devices/link_endpoint.h"

namespace zel::devices {

namespace {
// What a slow far end may owe us before the link counts as stuck.
constexpr size_t kMaxBacklog = 1u << 20;
}  // namespace

ExternalLink::ExternalLink(board::EventLoop& loop, LinkSpec spec, Hooks hooks, std::chrono::milliseconds retry)
    : loop_(loop), spec_(std::move(spec)), hooks_(std::move(hooks)), retry_(retry) {}

ExternalLink::~ExternalLink() {
  // The timer and the watch both call back into this object, so both must go before it does.
  if (retryTimer_) loop_.cancelTimer(retryTimer_);
  if (fd_ >= 0) {
    loop_.unwatch(fd_);
    ::close(fd_);
  }
}

void ExternalLink::log(const std::string& line) {
  if (hooks_.log) hooks_.log("link " + spec_.text() + ": " + line);
}

void ExternalLink::attempt() {
  retryTimer_ = 0;
  OpenedEndpoint e = openEndpoint(spec_);
  if (e.fd < 0) {
    // Only a reason that differs from the last one is logged, or a far end that stays away would
    // add a line at each retry.
    if (e.error != lastFailure_)
      log("not connected (" + e.error + "), retrying every " + std::to_string(retry_.count()) + " ms");
    lastFailure_ = e.error;
    scheduleRetry();
    return;
  }
  fd_ = e.fd;
  state_ = e.connecting ? State::Connecting : State::Connected;
  // A pending connect reports its outcome by the descriptor turning writable, so only that is
  // watched until then.
  loop_.watch(fd_, e.connecting ? EPOLLOUT : EPOLLIN | EPOLLRDHUP, [this](uint32_t events) { onEvents(events); });
  if (!e.connecting) becomeConnected();
}

void ExternalLink::scheduleRetry() {
  if (!retryTimer_) retryTimer_ = loop_.addTimer(retry_, [this] { attempt(); });
}

void ExternalLink::becomeConnected() {
  state_ = State::Connected;
  lastFailure_.clear();
  log(droppedWhileDown_ ? "connected (" + std::to_string(droppedWhileDown_) + " bytes were lost while down)"
                        : "connected");
  droppedWhileDown_ = 0;
  // After a pending connect the watch still covers only EPOLLOUT; without this change no input
  // would be noticed.
  loop_.modify(fd_, EPOLLIN | EPOLLRDHUP | (out_.empty() ? 0u : uint32_t{EPOLLOUT}));
}

void ExternalLink::onEvents(uint32_t events) {
  if (state_ == State::Connecting) {
    std::string error = connectResult(fd_);
    if (!error.empty()) {
      loop_.unwatch(fd_);
      ::close(fd_);
      fd_ = -1;
      state_ = State::Down;
      if (error != lastFailure_)
        log("not connected (" + error + "), retrying every " + std::to_string(retry_.count()) + " ms");
      lastFailure_ = error;
      scheduleRetry();
      return;
    }
    becomeConnected();
    return;
  }
  if (events & EPOLLIN) readAvailable();
  // Reading may have lost the link and closed the descriptor, so there may be nothing left to
  // flush.
  if (state_ != State::Connected) return;
  if (events & EPOLLOUT) flush();
  // When input is reported together with a hang-up, readAvailable() has taken the remaining bytes
  // and meets the end itself.
  if (state_ == State::Connected && (events & (EPOLLHUP | EPOLLERR | EPOLLRDHUP)) && !(events & EPOLLIN))
    lose("hung up");
}

void ExternalLink::readAvailable() {
  uint8_t buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      if (hooks_.received) hooks_.received(std::span<const uint8_t>(buffer, static_cast<size_t>(n)));
      // The receiver may answer through send(), which can lose the link; reading on would then use
      // a descriptor of -1.
      if (state_ != State::Connected) return;
      continue;
    }
    if (n == 0) return lose("closed by the far end");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    return lose(std::strerror(errno));
  }
}

void ExternalLink::send(std::span<const uint8_t> bytes) {
  if (state_ != State::Connected) {
    // Bytes sent while down are counted for the next "connected" line and dropped, not queued for
    // later.
    droppedWhileDown_ += bytes.size();
    return;
  }
  if (out_.size() + bytes.size() > kMaxBacklog) return lose("far end stopped reading");
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  flush();
}

void ExternalLink::flush() {
  size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Written bytes go first, because lose() counts what is left in out_ as lost.
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(done));
    return lose(n < 0 ? std::strerror(errno) : "write failed");
  }
  out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(done));
  loop_.modify(fd_, EPOLLIN | EPOLLRDHUP | (out_.empty() ? 0u : uint32_t{EPOLLOUT}));
}

void ExternalLink::lose(const std::string& why) {
  if (fd_ >= 0) {
    loop_.unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  state_ = State::Down;
  droppedWhileDown_ = out_.size();
  out_.clear();
  log("disconnected (" + why + "); the unit runs on without a link");
  // Forgotten here so that the first failed attempt after a loss is logged, even if its reason is
  // an old one.
  lastFailure_.clear();
  scheduleRetry();
}

}  // namespace zel::devices
