// The board's single-threaded event loop: file descriptors (epoll), timers and
// functions posted from other threads. Every board object is touched only from the
// loop's thread, so none of them needs a lock.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zel::board {

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using FdHandler = std::function<void(uint32_t epollEvents)>;
  using TimerId = uint64_t;

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  bool watch(int fd, uint32_t epollEvents, FdHandler handler);
  bool modify(int fd, uint32_t epollEvents);
  void unwatch(int fd);

  TimerId addTimer(std::chrono::milliseconds delay, std::function<void()> fn);
  void cancelTimer(TimerId id);

  // Thread-safe: runs fn on the loop's thread soon.
  void post(std::function<void()> fn);
  // Thread-safe: run() returns after the current iteration.
  void stop();
  void run();
  // Runs what is ready now (descriptors, due timers, posted functions) without
  // waiting, for a host that drives the loop from its own thread instead of run().
  void runReady();

 private:
  void iterate(int timeoutMs);
  void runDueTimers();
  void drainPosted();
  int timeoutMs() const;

  int epoll_ = -1;
  int wake_ = -1;
  bool stopping_ = false;
  std::unordered_map<int, std::shared_ptr<FdHandler>> handlers_;
  std::multimap<Clock::time_point, TimerId> timerOrder_;
  std::unordered_map<TimerId, std::pair<Clock::time_point, std::function<void()>>> timers_;
  TimerId nextTimer_ = 1;
  std::mutex postedLock_;
  std::vector<std::function<void()>> posted_;
  bool stopRequested_ = false;
};

}  // namespace zel::board
