// The message queue of one thread: posted messages, messages sent from other
// threads or processes, the quit request and the thread's timers. WM_PAINT and
// WM_TIMER are made up when nothing is posted, as on the desktop system.
// On a board the owning thread waits in the board connection's pump, which also runs
// what the board addresses to the thread; other threads wake it through the connection.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "ce/window.h"

namespace ce::win {

using Clock = std::chrono::steady_clock;

struct PostedMessage {
  MSG msg{};
  DWORD senderPid = 0;
};

// A message another thread is waiting on. `reply` runs exactly once: with the
// window procedure's result, or with nothing when no window procedure took it.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD senderPid = 0;
  std::function<void(std::optional<LRESULT>)> reply;
  // Asked on the window's thread before the procedure gets the message: false drops
  // it unanswered, as something later made it untrue.
  std::function<bool()> due = nullptr;
};

// Who sent the message the thread is handling now.
struct SenderContext {
  DWORD pid = 0;
  bool sent = false;  // came from another thread through SendMessage
};

class ThreadQueue {
 public:
  explicit ThreadQueue(DWORD tid) : tid_(tid) {}
  ~ThreadQueue();

  // The calling thread's queue, made on first use.
  static std::shared_ptr<ThreadQueue> current();
  // The queue of a live thread of this process that has one.
  static std::shared_ptr<ThreadQueue> of(DWORD tid);

  DWORD tid() const { return tid_; }
  void post(const PostedMessage& m);
  void postQuit(int exitCode);
  // False (and the reply run with nothing) when the thread has already ended.
  bool deliverSent(std::shared_ptr<SentMessage> m);
  void wake();

  // Handles every waiting sent message on the calling (owning) thread.
  bool dispatchSent();
  // Handles sent messages until `done` holds; the wait of a sending thread.
  void waitHandlingSent(const std::function<bool()>& done);
  // GetMessage (wait) and PeekMessage (no wait) in one.
  bool retrieve(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait);
  // Blocks until anything arrives.
  void waitForNews();

  void setTimer(HWND hwnd, UINT_PTR id, UINT periodMs, TIMERPROC proc);
  bool killTimer(HWND hwnd, UINT_PTR id);
  void killTimers(HWND hwnd);
  // Posted messages for a window that is gone are dropped.
  void dropWindow(HWND hwnd);

  // The sender of the message the thread handles; `restore` puts the previous back.
  SenderContext sender() const { return sender_; }
  SenderContext exchangeSender(SenderContext next) { return std::exchange(sender_, next); }
  // The last message `retrieve` removed and who sent it, for DispatchMessage.
  const PostedMessage& lastRetrieved() const { return lastRetrieved_; }

 private:
  struct Timer {
    UINT period;
    Clock::time_point due;
    TIMERPROC proc;
  };
  bool takePosted(MSG* out, HWND filter, UINT min, UINT max, bool remove);
  bool takePaint(MSG* out, HWND filter, UINT min, UINT max);
  bool takeTimer(MSG* out, HWND filter, UINT min, UINT max, bool remove);
  std::optional<Clock::time_point> nextDue();
  void unparkAll();
  // After a change made under the lock: wakes the owning thread waiting in the board's pump.
  void wakeOwner();
  // Something waits to be taken; with the lock held.
  bool ready() const { return !posted_.empty() || !sent_.empty() || quit_.has_value(); }

  const DWORD tid_;
  std::mutex mutex_;
  std::condition_variable cv_;
  uint64_t news_ = 0;
  std::deque<PostedMessage> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::optional<int> quit_;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers_;
  bool closed_ = false;
  bool lastWasPaint_ = false;
  SenderContext sender_;
  PostedMessage lastRetrieved_;
};

bool inFilter(UINT msg, UINT min, UINT max);

}  // namespace ce::win
