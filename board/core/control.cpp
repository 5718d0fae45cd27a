#include "core/control.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/event_loop.h"
#include "core/fields.h"
#include "core/peer_accept.h"
#include "proto/frame.h"

namespace zel::board {

// One requester: a client of the control socket, or one request of the page.
class ControlSession : public std::enable_shared_from_this<ControlSession> {
 public:
  virtual ~ControlSession() = default;
  virtual void sendLine(const nlohmann::json& j) = 0;
  virtual bool open() const = 0;
  virtual bool fromPage() const { return false; }

  void runCloseHooks() {
    auto hooks = std::move(closeHooks_);
    closeHooks_.clear();
    for (auto& h : hooks) h();
  }

  std::vector<std::function<void()>> closeHooks_;
};

namespace {

std::string lineText(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A client of the control socket. Its answers are written as fast as it reads them:
// what the socket does not take at once waits here and goes out when it is writable,
// so a long answer (the whole log) arrives whole however slowly the client reads.
class SocketSession : public ControlSession {
 public:
  // What a client may leave unread: far more than any answer, so only a client that
  // has stopped reading altogether (a log follower that hangs) is let go.
  static constexpr size_t kMaxUnread = 64u << 20;

  SocketSession(EventLoop& loop, int fd) : loop_(loop), fd_(fd) {}
  ~SocketSession() override { close(); }

  void sendLine(const nlohmann::json& j) override {
    if (fd_ < 0) return;
    out_ += lineText(j);
    if (out_.size() - sent_ > kMaxUnread) return close();
    flush();
  }
  bool open() const override { return fd_ >= 0; }

  void flush() {
    while (fd_ >= 0 && sent_ < out_.size()) {
      ssize_t n = ::send(fd_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent_ += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      return close();  // the client is gone
    }
    if (fd_ < 0) return;
    if (sent_ == out_.size()) {
      out_.clear();
      sent_ = 0;
    } else if (sent_ > (1u << 20)) {
      out_.erase(0, sent_);
      sent_ = 0;
    }
    bool want = !out_.empty();
    if (want != wantWrite_) {
      wantWrite_ = want;
      loop_.modify(fd_, EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u));
    }
  }

  void close() {
    if (fd_ < 0) return;
    loop_.unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
    out_.clear();
    runCloseHooks();
  }

  std::string pending;

 private:
  EventLoop& loop_;
  int fd_;
  std::string out_;
  size_t sent_ = 0;
  bool wantWrite_ = false;
};

// One request of the page: its lines go back to the page that asked.
class PageSession : public ControlSession {
 public:
  explicit PageSession(ControlServer::Deliver deliver) : deliver_(std::move(deliver)) {}
  void sendLine(const nlohmann::json& j) override {
    if (open_) deliver_(j);
  }
  bool open() const override { return open_; }
  bool fromPage() const override { return true; }
  void close() {
    if (!open_) return;
    open_ = false;
    runCloseHooks();
  }

 private:
  ControlServer::Deliver deliver_;
  bool open_ = true;
};

}  // namespace

void ControlRequest::reply(nlohmann::json result) {
  if (!result.is_object()) result = nlohmann::json{{"result", result}};
  result["ok"] = true;
  session_->closeHooks_.clear();
  session_->sendLine(result);
}

void ControlRequest::fail(const std::string& error) {
  session_->closeHooks_.clear();
  session_->sendLine({{"ok", false}, {"error", error}});
}

void ControlRequest::stream(const nlohmann::json& line) { session_->sendLine(line); }

void ControlRequest::onClose(std::function<void()> fn) { session_->closeHooks_.push_back(std::move(fn)); }

bool ControlRequest::open() const { return session_->open(); }

bool ControlRequest::fromPage() const { return session_->fromPage(); }

ControlServer::~ControlServer() {
  closeAll();
  if (fd_ >= 0) ::close(fd_);
}

bool ControlServer::listen(const std::string& path) {
  fd_ = proto::listenUnix(path);
  if (fd_ < 0) return false;
  return loop_.watch(fd_, EPOLLIN, [this](uint32_t) { accept(); });
}

void ControlServer::closeAll() {
  auto sessions = std::move(sessions_);
  for (auto& [fd, s] : sessions) static_cast<SocketSession&>(*s).close();
}

void ControlServer::accept() {
  while (auto peer = acceptOwnUser(fd_)) {
    int fd = peer->fd;
    std::erase_if(sessions_, [](const auto& entry) { return !entry.second->open(); });
    if (sessions_.size() >= kMaxSessions) {
      ::close(fd);
      continue;
    }
    auto session = std::make_shared<SocketSession>(loop_, fd);
    sessions_[fd] = session;
    std::weak_ptr<SocketSession> weak = session;
    loop_.watch(fd, EPOLLIN | EPOLLRDHUP, [this, weak, fd](uint32_t events) {
      auto s = weak.lock();
      if (!s) return;
      if (events & EPOLLOUT) s->flush();
      if (s->open() && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) readFrom(fd);
    });
  }
}

void ControlServer::readFrom(int fd) {
  auto found = sessions_.find(fd);
  if (found == sessions_.end()) return;
  auto s = std::static_pointer_cast<SocketSession>(found->second);
  char buf[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      s->pending.append(buf, static_cast<size_t>(n));
      size_t nl;
      while (s->open() && (nl = s->pending.find('\n')) != std::string::npos) {
        std::string line = s->pending.substr(0, nl);
        s->pending.erase(0, nl + 1);
        dispatch(s, line);
      }
      if (!s->open()) break;
      if (s->pending.size() > (1u << 20))
        n = 0;  // no line that long is a request
      else
        continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    break;
  }
  s->close();
  sessions_.erase(fd);
}

void ControlServer::dispatch(const std::shared_ptr<ControlSession>& session, const std::string& line) {
  auto args = nlohmann::json::parse(line, nullptr, false);
  if (args.is_discarded() || !args.is_object()) {
    std::make_shared<ControlRequest>(session, nlohmann::json::object())->fail("malformed request");
    return;
  }
  run(session, std::move(args));
}

void ControlServer::run(const std::shared_ptr<ControlSession>& session, nlohmann::json args) {
  auto r = std::make_shared<ControlRequest>(session, nlohmann::json::object());
  try {
    std::string cmd = stringField(args, "cmd");
    auto verb = verbs_.find(cmd);
    if (verb == verbs_.end()) return r->fail("unknown command " + cmd);
    r->args = std::move(args);
    verb->second(r);
  } catch (const FieldError& e) {
    r->fail(std::string("bad request: ") + e.what());
  } catch (const nlohmann::json::exception& e) {
    // A field of the wrong type read unchecked: the client gets the error, the board stays up.
    r->fail(std::string("bad request: ") + e.what());
  }
}

std::function<void()> ControlServer::submit(nlohmann::json request, Deliver deliver) {
  auto session = std::make_shared<PageSession>(std::move(deliver));
  if (!request.is_object())
    std::make_shared<ControlRequest>(session, nlohmann::json::object())->fail("malformed request");
  else
    run(session, std::move(request));
  return [session] { session->close(); };
}

}  // namespace zel::board
