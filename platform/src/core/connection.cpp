#include "core/connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "ce/errors.h"
#include "proto/core_ops.h"
#include "proto/prompt_wakeups.h"

namespace ce {

namespace proto = zel::proto;

struct ThreadInbox {
  std::mutex lock;
  std::condition_variable ready;
  std::map<uint32_t, std::optional<proto::Frame>> replies;  // by seq, awaited ones only
  std::deque<proto::Frame> events;
  bool woken = false;
  bool offered = false;  // the read role is free for this thread to take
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

namespace {
void poke(int fd) {
  uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
}
void drain(int fd) {
  uint64_t count;
  [[maybe_unused]] auto n = ::read(fd, &count, sizeof count);
}
int msUntil(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30));
}
// How long the reader thread leaves a released read role alone: a thread that just
// read its own news nearly always comes back to wait within this time, and waking the
// reader thread for each such gap would cost every round trip two extra wake-ups.
constexpr auto kReaderGrace = std::chrono::milliseconds(2);
void arm(int timerFd, std::chrono::nanoseconds after) {
  itimerspec t{};
  t.it_value.tv_sec = static_cast<time_t>(after.count() / 1000000000);
  t.it_value.tv_nsec = static_cast<long>(after.count() % 1000000000);
  ::timerfd_settime(timerFd, 0, &t, nullptr);
}
}  // namespace

Connection::Connection(int fd)
    : fd_(fd),
      readerWakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      leaderWakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      graceFd_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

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
  // A program the board did not start (a test, a benchmark) waits for the board as
  // one it started does.
  zel::proto::preferPromptWakeups();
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
  namespace op = proto::core;
  mainThread_ = currentThreadId();
  auto r = call(op::Hello::id, proto::encode(op::Hello::Request{mainThread_}));
  op::Hello::Reply hello;
  auto in = r.fields();
  if (r.error || !proto::decode(in, hello)) return false;
  exeName_ = std::move(hello.exeName);
  cePath_ = std::move(hello.cePath);
  clockOffsetMs_ = hello.clockOffsetMs;
  flashBytes_ = hello.flashBytes;
  setProcessEventHandler(op::ClockChanged::id, [this](const proto::Frame& f) {
    op::ClockOffset changed;
    if (proto::decode(f.payload, changed)) clockOffsetMs_ = changed.clockOffsetMs;
  });
  return true;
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

BoardReply Connection::call(proto::Op op, const proto::Writer& request, const std::function<void()>& onWake) {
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
      if (onWake) onWake();
      lock.lock();
      continue;
    }
    if (onWake && mine->woken) {
      mine->woken = false;
      lock.unlock();
      onWake();
      lock.lock();
      continue;
    }
    if (!alive_) {
      mine->replies.erase(seq);
      reply.error = ERROR_BROKEN_PIPE;
      return reply;
    }
    lock.unlock();
    awaitNews(*mine, seq, static_cast<bool>(onWake), std::nullopt);
    lock.lock();
  }
}

bool Connection::hasNews(ThreadInbox& box, uint32_t seq, bool pumping) {
  if (!box.events.empty() || (pumping && box.woken) || !alive_) return true;
  if (seq == 0) return false;
  auto it = box.replies.find(seq);
  return it != box.replies.end() && it->second.has_value();
}

bool Connection::tryLead(DWORD tid) {
  if (leader_ != 0 || (readerLeads_ && readerBusy_)) return false;
  if (std::exchange(readerLeads_, false)) poke(readerWakeFd_);  // out of its poll, so it does not read too
  leader_ = tid;
  return true;
}

void Connection::offerRole() {
  if (followers_.empty()) {
    // The timer is left running when a thread takes the role back: disarming and
    // arming it again would cost every wait two calls.
    releasedAt_ = std::chrono::steady_clock::now();
    if (!graceArmed_) {
      graceArmed_ = true;
      arm(graceFd_, kReaderGrace);
    }
    return;
  }
  ThreadInbox* next = followers_.front();
  std::lock_guard g(next->lock);
  next->offered = true;
  next->ready.notify_all();
}

void Connection::dropFollower(ThreadInbox& box) { std::erase(followers_, &box); }

bool Connection::awaitNews(ThreadInbox& mine, uint32_t seq, bool pumping,
                           std::optional<std::chrono::steady_clock::time_point> deadline) {
  const DWORD me = currentThreadId();
  for (;;) {
    {
      std::unique_lock role(roleLock_);
      bool news, offered;
      {
        std::lock_guard g(mine.lock);
        news = hasNews(mine, seq, pumping);
        offered = std::exchange(mine.offered, false);
      }
      dropFollower(mine);
      if (news) {
        // An offer this thread does not take goes on to the next one.
        if (offered && leader_ == 0 && !readerBusy_) offerRole();
        return true;
      }
      if (tryLead(me)) {
        role.unlock();
        if (!lead(mine, seq, pumping, deadline)) return false;
        continue;
      }
      followers_.push_back(&mine);
    }
    std::unique_lock lock(mine.lock);
    auto ready = [&] { return mine.offered || hasNews(mine, seq, pumping); };
    if (!deadline) {
      mine.ready.wait(lock, ready);
    } else if (!mine.ready.wait_until(lock, *deadline, ready)) {
      lock.unlock();
      std::lock_guard role(roleLock_);
      dropFollower(mine);
      bool offered;
      {
        std::lock_guard g(mine.lock);
        offered = std::exchange(mine.offered, false);
      }
      if (offered && leader_ == 0 && !readerBusy_) offerRole();
      return false;
    }
  }
}

// Reads the socket as the leader until the calling thread has news, its deadline
// passes (false) or a process event makes it hand the role to the reader thread.
bool Connection::lead(ThreadInbox& mine, uint32_t seq, bool pumping,
                      std::optional<std::chrono::steady_clock::time_point> deadline) {
  bool inTime = true;
  for (;;) {
    {
      std::lock_guard g(mine.lock);
      if (hasNews(mine, seq, pumping)) break;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {leaderWakeFd_, POLLIN, 0}};
    int n = ::poll(fds, 2, msUntil(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      inTime = false;
      break;
    }
    if (n == 0) {
      inTime = false;
      break;
    }
    if (fds[1].revents) drain(leaderWakeFd_);
    if (!fds[0].revents) continue;
    const bool open = readSome();
    // Everything complete is routed before the role can go: a frame left in unread_
    // would wait for the next holder, and nothing would wake one for it.
    while (auto frame = unread_.next()) {
      if (readerHandler(*frame)) {
        // Handlers run on the reader thread, which reads on once they are done.
        std::lock_guard role(roleLock_);
        handedOver_.push_back(std::move(*frame));
        while (auto later = unread_.next()) handedOver_.push_back(std::move(*later));
        leader_ = 0;
        readerLeads_ = true;
        readerBusy_ = true;
        poke(readerWakeFd_);
        return true;
      }
      route(std::move(*frame));
    }
    if (!open || unread_.malformed()) {
      endAsLeader();
      return true;
    }
  }
  std::lock_guard role(roleLock_);
  if (leader_ == currentThreadId()) {
    leader_ = 0;
    offerRole();
  }
  return inTime;
}

void Connection::readLoop() {
  std::unique_lock role(roleLock_);
  while (alive_) {
    if (!handedOver_.empty()) {
      runHandedOver(role);
      continue;
    }
    if (leader_ != 0 || graceArmed_) {
      role.unlock();
      pollfd fds[2] = {{readerWakeFd_, POLLIN, 0}, {graceFd_, POLLIN, 0}};
      int n = ::poll(fds, 2, -1);
      if (n > 0 && fds[0].revents) drain(readerWakeFd_);
      role.lock();
      if (n > 0 && fds[1].revents) {
        drain(graceFd_);
        auto freeFor = std::chrono::steady_clock::now() - releasedAt_;
        if (leader_ == 0 && freeFor < kReaderGrace)
          arm(graceFd_, kReaderGrace - freeFor);  // released again since the timer was set
        else
          graceArmed_ = false;
      }
      continue;
    }
    readerLeads_ = true;
    role.unlock();
    pollfd fds[2] = {{fd_, POLLIN, 0}, {readerWakeFd_, POLLIN, 0}};
    int n = ::poll(fds, 2, -1);
    if (n > 0 && fds[1].revents) drain(readerWakeFd_);
    role.lock();
    if (n <= 0 || !readerLeads_ || readerBusy_ || !fds[0].revents) continue;
    readerBusy_ = true;
    role.unlock();
    bool ok = readSome();
    while (auto frame = unread_.next()) route(std::move(*frame));
    ok = ok && !unread_.malformed();
    role.lock();
    readerBusy_ = false;
    if (!ok) break;
    if (!followers_.empty()) offerRole();
  }
  readerLeads_ = false;
  role.unlock();
  endReading();
}

void Connection::runHandedOver(std::unique_lock<std::mutex>& role) {
  std::vector<proto::Frame> frames;
  frames.swap(handedOver_);
  role.unlock();
  for (auto& f : frames) route(std::move(f));
  role.lock();
  readerBusy_ = false;
  if (!followers_.empty()) offerRole();
}

bool Connection::readSome() {
  for (;;) {
    ssize_t n = ::recv(fd_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    unread_.feed(readBuffer_.data(), static_cast<size_t>(n));
    // A full buffer means the socket likely holds more: take it without another poll.
    if (static_cast<size_t>(n) < readBuffer_.size()) return true;
  }
}

void Connection::endAsLeader() {
  {
    std::lock_guard role(roleLock_);
    leader_ = 0;
    offerRole();
  }
  endReading();
}

void Connection::endReading() {
  alive_ = false;
  poke(readerWakeFd_);
  std::lock_guard g(inboxLock_);
  for (auto& [tid, box] : inboxes_) {
    std::lock_guard b(box->lock);
    box->ready.notify_all();
  }
}

Connection::EventHandler Connection::processHandler(proto::Op op) {
  std::lock_guard g(handlerLock_);
  for (auto& [o, h] : processHandlers_)
    if (o == op) return h;
  return nullptr;
}

std::shared_ptr<ThreadInbox> Connection::existingInbox(DWORD tid) {
  std::lock_guard g(inboxLock_);
  for (auto& [id, box] : inboxes_)
    if (id == tid) return box;
  return nullptr;
}

Connection::EventHandler Connection::inlineHandler(const proto::Frame& frame) {
  if (frame.kind != proto::Kind::Event) return nullptr;
  std::lock_guard g(handlerLock_);
  for (auto& [o, h] : inlineHandlers_)
    if (o == frame.op) return h;
  return nullptr;
}

Connection::EventHandler Connection::readerHandler(const proto::Frame& event) {
  if (event.kind != proto::Kind::Event || inlineHandler(event)) return nullptr;
  if (event.thread != 0 && existingInbox(event.thread)) return nullptr;
  return processHandler(event.op);
}

void Connection::route(proto::Frame frame) {
  if (frame.kind == proto::Kind::Reply) {
    auto box = existingInbox(frame.thread);
    if (!box) return;  // nobody waits for it
    std::lock_guard g(box->lock);
    auto it = box->replies.find(frame.seq);
    if (it == box->replies.end()) return;  // nobody waits for it
    it->second = std::move(frame);
    box->ready.notify_all();
    return;
  }
  if (frame.kind != proto::Kind::Event) return;
  if (EventHandler handler = inlineHandler(frame)) {
    handler(frame);
    return;
  }
  if (EventHandler handler = readerHandler(frame)) {
    handler(frame);
    return;
  }
  // An event to a thread without an inbox and without a process handler is dropped:
  // that thread will never collect it.
  auto box = frame.thread == 0 ? inbox(mainThread_) : existingInbox(frame.thread);
  if (!box) return;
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

void Connection::setInlineEventHandler(proto::Op op, EventHandler handler) {
  std::lock_guard g(handlerLock_);
  std::erase_if(inlineHandlers_, [op](auto& e) { return e.first == op; });
  inlineHandlers_.emplace_back(op, std::move(handler));
}

size_t Connection::pumpEvents(DWORD timeoutMs) {
  auto mine = inbox(currentThreadId());
  size_t handled = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (timeoutMs != INFINITE) deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(mine->lock);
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
    lock.unlock();
    bool inTime = awaitNews(*mine, 0, true, deadline);
    lock.lock();
    if (!inTime && mine->events.empty()) break;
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
  {
    std::lock_guard g(box->lock);
    box->woken = true;
    box->ready.notify_all();
  }
  // A thread waiting as the reader sits in poll(), not on its condition.
  // A leader waking itself (from an inline handler) sees the news before it polls again.
  std::lock_guard role(roleLock_);
  if (leader_ == tid && tid != currentThreadId()) poke(leaderWakeFd_);
}

}  // namespace ce
