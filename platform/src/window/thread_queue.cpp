/*
 * Gives each thread that needs one a queue and turns it into the stream of messages its loop
 * reads. Other threads find a queue by thread id, add to it under its mutex, count the change in
 * news_ and wake the owner, either through the condition variable or through the connection's
 * pump. The owner's retrieve runs sent messages first, then looks for posted ones, the quit
 * request, and paints or timers, and waits if asked to. Paint state lives in the window records
 * under the registry's mutex, not in the queue.
 */
#include "window/thread_queue.h"

#include <algorithm>
#include <map>

#include "ce/process.h"
#include "ce/sync.h"
#include "core/connection.h"
#include "window/dispatch.h"
#include "window/local_window.h"
#include "window/window_server.h"

namespace ce::win {
namespace {

// Weak pointers, so a lookup entry doesn't keep an ended thread's queue alive.
struct QueueTable {
  std::mutex mutex;
  std::map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

QueueTable& queues() {
  static auto* t = new QueueTable;  // outlives every thread's queue
  return *t;
}

// Keeps the thread's queue alive as long as the thread runs.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  // The entry goes first; the queue member is released after this body, when the table's lock is
  // free again.
  ~QueueHolder() {
    if (!queue) return;
    std::lock_guard lock(queues().mutex);
    queues().queues.erase(queue->tid());
  }
};

thread_local QueueHolder holder;

// The connection the process's threads wait on, while it lasts.
Connection* pump() {
  WindowServer* s = server();
  Connection* c = s ? s->connection() : nullptr;
  return c && c->alive() ? c : nullptr;
}

DWORD msUntil(std::optional<Clock::time_point> due) {
  if (!due) return INFINITE;
  // Rounds up, so 0.4 ms left waits 1 ms instead of spinning on 0. An overdue time gives 0, and
  // the cap keeps a long wait from reading as INFINITE.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
  return static_cast<DWORD>(std::clamp<int64_t>(left, 0, INFINITE - 1));
}

}  // namespace

bool inFilter(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

ThreadQueue::~ThreadQueue() {
  std::deque<std::shared_ptr<SentMessage>> orphans;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    orphans.swap(sent_);
  }
  // Answered outside the lock, since a reply runs the sender's code. Without it a sender would go
  // on waiting for a thread that has ended.
  for (auto& m : orphans) m->reply(std::nullopt);
}

std::shared_ptr<ThreadQueue> ThreadQueue::current() {
  if (!holder.queue) {
    holder.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    std::lock_guard lock(queues().mutex);
    queues().queues[holder.queue->tid()] = holder.queue;
  }
  return holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::of(DWORD tid) {
  std::lock_guard lock(queues().mutex);
  auto it = queues().queues.find(tid);
  return it == queues().queues.end() ? nullptr : it->second.lock();
}

void ThreadQueue::wakeOwner() {
  // The owner itself is not waiting; it sees the change when it next looks.
  if (tid_ == currentThreadId()) return;
  // notify_all reaches an owner waiting on cv_; one inside pumpEvents needs this call as well.
  if (Connection* c = pump()) c->wake(tid_);
}

void ThreadQueue::wake() {
  {
    std::lock_guard lock(mutex_);
    // Lets a waiter notice changes that ready() doesn't show, such as an invalidated window.
    ++news_;
    cv_.notify_all();
  }
  wakeOwner();
}

void ThreadQueue::post(const PostedMessage& m) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(m);
    ++news_;
    cv_.notify_all();
  }
  wakeOwner();
}

void ThreadQueue::postQuit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    quit_ = exitCode;
    ++news_;
    cv_.notify_all();
  }
  wakeOwner();
}

bool ThreadQueue::deliverSent(std::shared_ptr<SentMessage> m) {
  {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      sent_.push_back(std::move(m));
      ++news_;
      cv_.notify_all();
      // Null from here on means the queue took the message.
      m = nullptr;
    }
  }
  if (!m) {
    wakeOwner();
    return true;
  }
  m->reply(std::nullopt);
  return false;
}

bool ThreadQueue::dispatchSent() {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) break;
      // Taken one at a time with the lock dropped while it is handled, because the procedure may
      // post to this same queue.
      m = std::move(sent_.front());
      sent_.pop_front();
    }
    any = true;
    m->reply(!m->due || m->due() ? handleSent(*m) : std::nullopt);
  }
  if (any) unparkAll();
  return any;
}

void ThreadQueue::waitHandlingSent(const std::function<bool()>& done) {
  for (;;) {
    dispatchSent();
    std::unique_lock lock(mutex_);
    // done runs under mutex_, so it must not call anything that locks this queue.
    if (done()) return;
    if (!sent_.empty()) continue;
    if (Connection* c = pump()) {
      lock.unlock();
      c->pumpEvents(INFINITE);
      continue;
    }
    uint64_t seen = news_;
    cv_.wait(lock, [&] { return news_ != seen || !sent_.empty(); });
  }
}

void ThreadQueue::waitForNews() {
  std::unique_lock lock(mutex_);
  uint64_t seen = news_;
  auto due = nextDue();
  if (ready()) return;
  if (Connection* c = pump()) {
    // What the pump runs may add to this queue, which needs the mutex.
    lock.unlock();
    c->pumpEvents(msUntil(due));
    return;
  }
  auto news = [&] { return news_ != seen || ready(); };
  if (due)
    cv_.wait_until(lock, *due, news);
  else
    cv_.wait(lock, news);
}

std::optional<Clock::time_point> ThreadQueue::nextDue() {
  std::optional<Clock::time_point> due;
  for (auto& [key, t] : timers_)
    if (!due || t.due < *due) due = t.due;
  return due;
}

void ThreadQueue::unparkAll() {
  auto& reg = WindowRegistry::instance();
  auto mine = reg.ofThread(tid_);
  std::lock_guard lock(reg.mutex());
  for (auto& w : mine) w->parked = false;
}

bool ThreadQueue::takePosted(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  std::lock_guard lock(mutex_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (filter && it->msg.hwnd != filter) continue;
    if (!inFilter(it->msg.message, min, max)) continue;
    *out = it->msg;
    if (remove) {
      lastRetrieved_ = *it;
      posted_.erase(it);
    }
    return true;
  }
  return false;
}

// Leaves needsPaint set: the window keeps being offered until BeginPaint or ValidateRect clears it
// or it is parked.
bool ThreadQueue::takePaint(MSG* out, HWND filter, UINT min, UINT max) {
  if (!inFilter(WM_PAINT, min, max)) return false;
  auto& reg = WindowRegistry::instance();
  auto mine = reg.ofThread(tid_);
  std::lock_guard lock(reg.mutex());
  for (auto& w : mine) {
    if (filter && w->hwnd != filter) continue;
    if (!w->needsPaint || !w->hasVisiblePart || w->parked || w->destroying) continue;
    *out = MSG{w->hwnd, WM_PAINT, 0, 0, GetTickCount(), {}};
    return true;
  }
  return false;
}

bool ThreadQueue::takeTimer(MSG* out, HWND filter, UINT min, UINT max, bool remove) {
  if (!inFilter(WM_TIMER, min, max)) return false;
  std::lock_guard lock(mutex_);
  auto now = Clock::now();
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (filter && it->first.first != filter) continue;
    // Among the timers already due, the one that has waited longest wins.
    if (it->second.due <= now && (best == timers_.end() || it->second.due < best->second.due)) best = it;
  }
  if (best == timers_.end()) return false;
  *out = MSG{best->first.first, WM_TIMER, best->first.second, reinterpret_cast<LPARAM>(best->second.proc),
             GetTickCount(),    {}};
  // A late timer fires once, not once per missed period.
  if (remove) best->second.due = now + std::chrono::milliseconds(best->second.period);
  return true;
}

bool ThreadQueue::retrieve(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool wait) {
  for (;;) {
    dispatchSent();
    if (takePosted(out, filter, min, max, remove)) {
      lastWasPaint_ = false;
      unparkAll();
      return true;
    }
    {
      std::lock_guard lock(mutex_);
      // Checked after the posted messages, so those matching the filter come out before WM_QUIT,
      // which itself ignores the filter.
      if (quit_) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*quit_), 0, GetTickCount(), {}};
        if (remove) quit_.reset();
        lastRetrieved_ = PostedMessage{*out, 0};
        return true;
      }
    }
    // A paint that leaves its window invalid must not keep the timers waiting.
    bool got = lastWasPaint_ ? (takeTimer(out, filter, min, max, remove) || takePaint(out, filter, min, max))
                             : (takePaint(out, filter, min, max) || takeTimer(out, filter, min, max, remove));
    if (got) {
      if (remove) {
        lastWasPaint_ = out->message == WM_PAINT;
        lastRetrieved_ = PostedMessage{*out, GetCurrentProcessId()};
        // A paint doesn't unpark windows, or a parked one would be offered again at once.
        if (!lastWasPaint_) unparkAll();
      }
      return true;
    }
    if (!wait) return false;
    waitForNews();
  }
}

void ThreadQueue::setTimer(HWND hwnd, UINT_PTR id, UINT periodMs, TIMERPROC proc) {
  {
    std::lock_guard lock(mutex_);
    timers_[{hwnd, id}] = Timer{periodMs, Clock::now() + std::chrono::milliseconds(periodMs), proc};
    // A waiting owner has to recompute its deadline, as the new timer may be due sooner.
    ++news_;
    cv_.notify_all();
  }
  wakeOwner();
}

// Also cancels a WM_TIMER that is due but not yet taken, since takeTimer makes those from this
// map.
bool ThreadQueue::killTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  return timers_.erase({hwnd, id}) > 0;
}

void ThreadQueue::killTimers(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const auto& e) { return e.first.first == hwnd; });
}

void ThreadQueue::dropWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  // Sent messages stay, as each still owes its sender a reply.
  std::erase_if(posted_, [&](const PostedMessage& m) { return m.msg.hwnd == hwnd; });
  std::erase_if(timers_, [&](const auto& e) { return e.first.first == hwnd; });
}

}  // namespace ce::win
