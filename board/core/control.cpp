#include "core/control.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/event_loop.h"
#include "core/peer_accept.h"
#include "proto/frame.h"

namespace zel::board {

// One client of the control socket.
class ControlSession : public std::enable_shared_from_this<ControlSession> {
 public:
  ControlSession(EventLoop& loop, int fd) : loop_(loop), fd_(fd) {}
  ~ControlSession() { close(); }

  void sendLine(const nlohmann::json& j) {
    if (fd_ < 0) return;
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Control clients read promptly; a stuck one is dropped rather than buffered forever.
    if (!proto::writeAll(fd_, line.data(), line.size())) close();
  }
  void close() {
    if (fd_ < 0) return;
    loop_.unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
    auto hooks = std::move(closeHooks_);
    for (auto& h : hooks) h();
  }
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  std::string pending;
  std::vector<std::function<void()>> closeHooks_;

 private:
  EventLoop& loop_;
  int fd_;
};

void ControlRequest::reply(nlohmann::json result) {
  if (!result.is_object()) result = nlohmann::json{{"result", result}};
  result["ok"] = true;
  session_->sendLine(result);
  session_->closeHooks_.clear();
}

void ControlRequest::fail(const std::string& error) {
  session_->sendLine({{"ok", false}, {"error", error}});
  session_->closeHooks_.clear();
}

void ControlRequest::stream(const nlohmann::json& line) { session_->sendLine(line); }

void ControlRequest::onClose(std::function<void()> fn) { session_->closeHooks_.push_back(std::move(fn)); }

bool ControlRequest::open() const { return session_->open(); }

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
  for (auto& [fd, s] : sessions) s->close();
}

void ControlServer::accept() {
  while (auto peer = acceptOwnUser(fd_)) {
    int fd = peer->fd;
    auto session = std::make_shared<ControlSession>(loop_, fd);
    sessions_[fd] = session;
    std::weak_ptr<ControlSession> weak = session;
    loop_.watch(fd, EPOLLIN | EPOLLRDHUP, [this, weak, fd](uint32_t) {
      auto s = weak.lock();
      if (!s) return;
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
          if (s->pending.size() > (1u << 20)) n = 0;  // no line that long is a request
          else continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        s->close();
        sessions_.erase(fd);
        return;
      }
    });
  }
}

void ControlServer::dispatch(const std::shared_ptr<ControlSession>& session, const std::string& line) {
  auto request = [&](nlohmann::json args) { return std::make_shared<ControlRequest>(session, std::move(args)); };
  auto args = nlohmann::json::parse(line, nullptr, false);
  if (args.is_discarded() || !args.is_object() || !args.contains("cmd") || !args["cmd"].is_string()) {
    request({})->fail("malformed request");
    return;
  }
  auto verb = verbs_.find(args["cmd"].get<std::string>());
  if (verb == verbs_.end()) {
    request({})->fail("unknown command " + args["cmd"].get<std::string>());
    return;
  }
  auto r = request(std::move(args));
  try {
    verb->second(r);
  } catch (const std::exception& e) {
    // A control client sent fields of the wrong type: it gets the error, the board stays up.
    r->fail(std::string("bad request: ") + e.what());
  }
}

}  // namespace zel::board
