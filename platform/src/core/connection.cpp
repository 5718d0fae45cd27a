#include "core/connection.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <thread>

#include "ce/errors.h"
#include "proto/core_ops.h"

namespace ce {

namespace proto = zel::proto;

struct ThreadInbox {
  std::mutex lock;
  std::condition_variable ready;
  std::map<uint32_t, std::optional<proto::Frame>> replies;  // by seq, awaited ones only
  std::deque<proto::Frame> events;
  bool woken = false;
};

namespace {
std::mutex g_openLock;
Connection* g_connection = nullptr;
bool g_openTried = false;
// The calling thread's inbox, once it has one.
thread_local std::shared_ptr<ThreadInbox> t_inbox;
}  // namespace

DWORD currentThreadId() {
  thread_local DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
  return tid;
}

Connection::Connection(int fd) : fd_(fd) {}

Connection* Connection::tryGet() {
  std::lock_guard g(g_openLock);
  if (g_connection || g_openTried) {
    if (!g_connection) SetLastError(ERROR_NOT_READY);
    return g_connection;
  }
  g_openTried = true;
  const char* path = std::getenv("ZEL_BOARD");
  int fd = path && *path ? proto::connectUnix(path) : -1;
  if (fd < 0) {
    SetLastError(ERROR_NOT_READY);
    return nullptr;
  }
  // Never destroyed: threads may still use it while the process exits.
  auto* c = new Connection(fd);
  std::thread([c] { c->readLoop(); }).detach();
  if (!c->hello()) {
    SetLastError(ERROR_NOT_READY);
    return nullptr;
  }
  g_connection = c;
  return c;
}

Connection* Connection::get() {
  Connection* c = tryGet();
  static std::once_flag hinted;
  if (!c)
    std::call_once(hinted, [] {
      std::fprintf(stderr,
                   "this program runs on a virtual head unit: start a board with `zel up --root DIR` and run it there "
                   "with `zel start CEPATH` (no board at ZEL_BOARD)\n");
    });
  return c;
}

bool Connection::hello() {
  mainThread_ = currentThreadId();
  proto::Writer w;
  w.u32(mainThread_);
  auto r = call(proto::core::Hello, w);
  if (r.error) return false;
  auto in = r.fields();
  exeName_ = in.str();
  cePath_ = in.str();
  clockOffsetMs_ = in.i64();
  flashBytes_ = in.u64();
  setProcessEventHandler(proto::core::ClockChanged, [this](const proto::Frame& f) {
    auto in = f.reader();
    int64_t offset = in.i64();
    if (in.complete()) clockOffsetMs_ = offset;
  });
  return in.complete();
}

std::shared_ptr<ThreadInbox> Connection::inbox(DWORD tid) {
  std::lock_guard g(inboxLock_);
  for (auto& [id, box] : inboxes_)
    if (id == tid) return box;
  auto box = std::make_shared<ThreadInbox>();
  inboxes_.emplace_back(tid, box);
  return box;
}

bool Connection::send(proto::Op op, uint32_t seq, const proto::Writer& request) {
  auto bytes = proto::encodeFrame(proto::Kind::Request, op, seq, currentThreadId(), request.data());
  std::lock_guard g(writeLock_);
  return alive_ && proto::writeAll(fd_, bytes.data(), bytes.size());
}

bool Connection::notify(proto::Op op, const proto::Writer& request) { return send(op, 0, request); }

BoardReply Connection::call(proto::Op op, const proto::Writer& request) {
  if (!t_inbox) t_inbox = inbox(currentThreadId());
  auto mine = t_inbox;
  uint32_t seq = nextSeq_++;
  if (seq == 0) seq = nextSeq_++;
  {
    std::lock_guard g(mine->lock);
    mine->replies.emplace(seq, std::nullopt);
  }
  BoardReply reply;
  if (!send(op, seq, request)) {
    std::lock_guard g(mine->lock);
    mine->replies.erase(seq);
    reply.error = ERROR_BROKEN_PIPE;
    return reply;
  }
  std::unique_lock lock(mine->lock);
  for (;;) {
    auto& slot = mine->replies[seq];
    if (slot) {
      reply.payload = std::move(slot->payload);
      mine->replies.erase(seq);
      proto::Reader r(reply.payload);
      reply.error = r.u32();
      if (!r.ok()) reply.error = ERROR_BROKEN_PIPE;
      return reply;
    }
    if (!mine->events.empty()) {
      proto::Frame event = std::move(mine->events.front());
      mine->events.pop_front();
      lock.unlock();
      dispatch(event);
      lock.lock();
      continue;
    }
    if (!alive_) {
      mine->replies.erase(seq);
      reply.error = ERROR_BROKEN_PIPE;
      return reply;
    }
    mine->ready.wait(lock);
  }
}

void Connection::readLoop() {
  proto::Frame frame;
  while (proto::readFrame(fd_, frame)) route(std::move(frame));
  alive_ = false;
  std::lock_guard g(inboxLock_);
  for (auto& [tid, box] : inboxes_) {
    std::lock_guard b(box->lock);
    box->ready.notify_all();
  }
}

void Connection::route(proto::Frame frame) {
  if (frame.kind == proto::Kind::Reply) {
    auto box = inbox(frame.thread);
    std::lock_guard g(box->lock);
    auto it = box->replies.find(frame.seq);
    if (it == box->replies.end()) return;  // nobody waits for it
    it->second = std::move(frame);
    box->ready.notify_all();
    return;
  }
  if (frame.kind != proto::Kind::Event) return;
  DWORD target = frame.thread;
  if (target == 0) {
    EventHandler handler;
    {
      std::lock_guard g(handlerLock_);
      for (auto& [op, h] : processHandlers_)
        if (op == frame.op) handler = h;
    }
    if (handler) {
      handler(frame);
      return;
    }
    target = mainThread_;
  }
  auto box = inbox(target);
  std::lock_guard g(box->lock);
  box->events.push_back(std::move(frame));
  box->ready.notify_all();
}

void Connection::dispatch(const proto::Frame& event) {
  EventHandler handler;
  {
    std::lock_guard g(handlerLock_);
    for (auto& [op, h] : threadHandlers_)
      if (op == event.op) handler = h;
  }
  if (handler) handler(event);
}

void Connection::setThreadEventHandler(proto::Op op, EventHandler handler) {
  std::lock_guard g(handlerLock_);
  std::erase_if(threadHandlers_, [op](auto& e) { return e.first == op; });
  threadHandlers_.emplace_back(op, std::move(handler));
}

void Connection::setProcessEventHandler(proto::Op op, EventHandler handler) {
  std::lock_guard g(handlerLock_);
  std::erase_if(processHandlers_, [op](auto& e) { return e.first == op; });
  processHandlers_.emplace_back(op, std::move(handler));
}

size_t Connection::pumpEvents(DWORD timeoutMs) {
  auto mine = inbox(currentThreadId());
  size_t handled = 0;
  std::unique_lock lock(mine->lock);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (!mine->events.empty()) {
      proto::Frame event = std::move(mine->events.front());
      mine->events.pop_front();
      lock.unlock();
      dispatch(event);
      ++handled;
      lock.lock();
    }
    if (handled > 0 || mine->woken || !alive_) break;
    if (timeoutMs == INFINITE) {
      mine->ready.wait(lock);
    } else if (mine->ready.wait_until(lock, deadline) == std::cv_status::timeout && mine->events.empty()) {
      break;
    }
  }
  mine->woken = false;
  return handled;
}

void Connection::forgetThread() {
  DWORD tid = currentThreadId();
  t_inbox.reset();  // a later call (from a thread-local destructor) makes a new one
  std::lock_guard g(inboxLock_);
  std::erase_if(inboxes_, [tid](auto& entry) { return entry.first == tid; });
}

void Connection::wake(DWORD tid) {
  auto box = inbox(tid);
  std::lock_guard g(box->lock);
  box->woken = true;
  box->ready.notify_all();
}

}  // namespace ce
