// The control socket: JSON lines, one request object per line, {"cmd": VERB, ...}.
// Every request ends with one line holding "ok" (true, or false with "error"); a
// streaming verb (log follow, queue watch) sends lines without "ok" before that.
// Modules add verbs with Board::registerControl. The page's requests run through the
// same verbs on the loop (submit), never through the socket.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace zel::board {

class EventLoop;
class ControlSession;

class ControlRequest {
 public:
  ControlRequest(std::shared_ptr<ControlSession> session, nlohmann::json args)
      : args(std::move(args)), session_(std::move(session)) {}

  nlohmann::json args;

  // The final answer: adds "ok": true to the object.
  void reply(nlohmann::json result = nlohmann::json::object());
  void fail(const std::string& error);
  // One line of a streaming answer.
  void stream(const nlohmann::json& line);
  // Called once if the client goes before the final answer.
  void onClose(std::function<void()> fn);
  bool open() const;
  // A request of the simulator page: it may name no host path.
  bool fromPage() const;

 private:
  std::shared_ptr<ControlSession> session_;
};

using ControlHandler = std::function<void(std::shared_ptr<ControlRequest>)>;

class ControlServer {
 public:
  // Clients of the socket at once; one more is refused at the door.
  static constexpr size_t kMaxSessions = 64;

  explicit ControlServer(EventLoop& loop) : loop_(loop) {}
  ~ControlServer();
  bool listen(const std::string& path);
  void registerVerb(const std::string& verb, ControlHandler handler) { verbs_[verb] = std::move(handler); }
  void closeAll();

  // Runs one request of the page on the loop's thread: each line of its answer goes
  // to `deliver` (the last one holds "ok"). The function returned ends the request
  // (its close hooks run) when the page goes before the answer.
  using Deliver = std::function<void(const nlohmann::json& line)>;
  std::function<void()> submit(nlohmann::json request, Deliver deliver);

 private:
  void accept();
  void readFrom(int fd);
  void dispatch(const std::shared_ptr<ControlSession>& session, const std::string& line);
  void run(const std::shared_ptr<ControlSession>& session, nlohmann::json args);

  EventLoop& loop_;
  int fd_ = -1;
  std::map<std::string, ControlHandler> verbs_;
  std::map<int, std::shared_ptr<ControlSession>> sessions_;
};

}  // namespace zel::board
