/*
 * Runs descriptor handlers, timers and posted functions on the one thread that calls run. Each
 * round waits in epoll until a descriptor is ready or the next timer is due, calls the handlers,
 * then the due timers. post and stop may be called from other threads: they change state under a
 * lock and write to an eventfd, whose handler picks the work up on the loop. The handler and timer
 * maps have no lock, so they belong to the loop's thread.
 */
#include "core/event_loop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace zel::board {

EventLoop::EventLoop() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  watch(wake_, EPOLLIN, [this](uint32_t) {
    uint64_t v;
    // The first read takes the whole count and resets it, and the next fails with EAGAIN. Left
    // unread, the descriptor would stay ready and the loop would spin.
    while (::read(wake_, &v, sizeof v) > 0) {
    }
    drainPosted();
  });
}

EventLoop::~EventLoop() {
  ::close(wake_);
  ::close(epoll_);
}

bool EventLoop::watch(int fd, uint32_t epollEvents, FdHandler handler) {
  epoll_event ev{};
  ev.events = epollEvents;
  ev.data.fd = fd;
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
  handlers_[fd] = std::make_shared<FdHandler>(std::move(handler));
  return true;
}

bool EventLoop::modify(int fd, uint32_t epollEvents) {
  epoll_event ev{};
  ev.events = epollEvents;
  ev.data.fd = fd;
  return ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void EventLoop::unwatch(int fd) {
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  handlers_.erase(fd);
}

EventLoop::TimerId EventLoop::addTimer(std::chrono::milliseconds delay, std::function<void()> fn) {
  TimerId id = nextTimer_++;
  auto due = Clock::now() + delay;
  timers_.emplace(id, std::make_pair(due, std::move(fn)));
  timerOrder_.emplace(due, id);
  return id;
}

void EventLoop::cancelTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Timers can share a due time, so the id picks the right one among the equals.
  auto [lo, hi] = timerOrder_.equal_range(it->second.first);
  for (auto o = lo; o != hi; ++o) {
    if (o->second == id) {
      timerOrder_.erase(o);
      break;
    }
  }
  timers_.erase(it);
}

void EventLoop::post(std::function<void()> fn) {
  {
    std::lock_guard g(postedLock_);
    posted_.push_back(std::move(fn));
  }
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

void EventLoop::stop() {
  {
    std::lock_guard g(postedLock_);
    stopRequested_ = true;
  }
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

void EventLoop::drainPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard g(postedLock_);
    // Swapping the batch out lets the functions run without the lock, so they may call post
    // themselves; what they add runs in a later round.
    batch.swap(posted_);
    if (stopRequested_) stopping_ = true;
  }
  for (auto& fn : batch) fn();
}

int EventLoop::timeoutMs() const {
  if (timerOrder_.empty()) return -1;
  // Rounding up matters: with 0.4 ms left, rounding down would give 0 and spin until the timer is
  // due. A wait beyond 60000 ms is cut there and worked out again next round.
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(timerOrder_.begin()->first - Clock::now()).count();
  return wait < 0 ? 0 : static_cast<int>(std::min<long long>(wait, 60000));
}

void EventLoop::runDueTimers() {
  auto now = Clock::now();
  while (!timerOrder_.empty() && timerOrder_.begin()->first <= now) {
    TimerId id = timerOrder_.begin()->second;
    // The timer leaves both maps before its function runs, so the function may add or cancel
    // timers freely.
    timerOrder_.erase(timerOrder_.begin());
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    auto fn = std::move(it->second.second);
    timers_.erase(it);
    fn();
  }
}

void EventLoop::iterate(int timeoutMs) {
  epoll_event events[64];
  int n = ::epoll_wait(epoll_, events, 64, timeoutMs);
  if (n < 0 && errno != EINTR) {
    stopping_ = true;
    return;
  }
  for (int i = 0; i < n; ++i) {
    auto it = handlers_.find(events[i].data.fd);
    // A handler called earlier in this batch may have unwatched this descriptor.
    if (it == handlers_.end()) continue;
    auto handler = it->second;  // survives an unwatch from inside itself
    (*handler)(events[i].events);
  }
  runDueTimers();
}

void EventLoop::run() {
  while (!stopping_) iterate(timeoutMs());
}

// One round without waiting: it handles what is ready and any timers due, then returns.
void EventLoop::runReady() { iterate(0); }

}  // namespace zel::board
