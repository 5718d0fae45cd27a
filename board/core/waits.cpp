/*
 * Answers a wait at once if it can, otherwise parks it in blocked_, which owns it, and on the list
 * of each object it names. A change, a time-out or a cancel then ends it through finish(), which
 * takes it off all lists before calling its callback.
 */
#include "core/waits.h"

#include <algorithm>

#include "proto/core_values.h"

namespace zel::board {

using proto::core::kInfinite;
using proto::core::kWaitAbandoned0;
using proto::core::kWaitObject0;
using proto::core::kWaitTimeout;

bool Waits::trySatisfy(Waiter& w, uint32_t& result) {
  if (w.waitAll) {
    // Every object is checked before the first is taken, so a failed wait-all leaves them all
    // untouched.
    for (auto& o : w.objects)
      if (!o->signaledFor(w.owner)) return false;
    bool abandoned = false;
    for (auto& o : w.objects) abandoned |= o->acquire(w.owner);
    result = abandoned ? kWaitAbandoned0 : kWaitObject0;
    return true;
  }
  for (size_t i = 0; i < w.objects.size(); ++i) {
    if (w.objects[i]->signaledFor(w.owner)) {
      bool abandoned = w.objects[i]->acquire(w.owner);
      // The lowest ready index wins; an abandoned mutex at index 1 gives 0x80 + 1 = 0x81.
      result = static_cast<uint32_t>(i) + (abandoned ? kWaitAbandoned0 : kWaitObject0);
      return true;
    }
  }
  return false;
}

void Waits::wait(Owner owner, std::vector<std::shared_ptr<Object>> objects, bool waitAll, uint32_t timeoutMs,
                 std::function<void(uint32_t result)> done) {
  auto w = std::make_shared<Waiter>();
  w->owner = owner;
  w->objects = std::move(objects);
  w->waitAll = waitAll;
  w->done = std::move(done);
  uint32_t result;
  if (trySatisfy(*w, result)) {
    w->done(result);
    return;
  }
  if (timeoutMs == 0) {
    w->done(kWaitTimeout);
    return;
  }
  for (auto& o : w->objects) o->waiters.push_back(w);
  blocked_.push_back(w);
  if (timeoutMs != kInfinite) {
    // A weak reference, so the timer's callback does not keep a finished wait alive.
    std::weak_ptr<Waiter> weak = w;
    w->timer = loop_.addTimer(std::chrono::milliseconds(timeoutMs), [this, weak] {
      if (auto w = weak.lock()) {
        // The timer has fired, so finish() must not cancel it.
        w->timer = 0;
        finish(w, kWaitTimeout);
      }
    });
  }
}

void Waits::finish(const std::shared_ptr<Waiter>& w, uint32_t result) {
  if (w->finished) return;
  w->finished = true;
  if (w->timer) loop_.cancelTimer(w->timer);
  for (auto& o : w->objects) {
    std::erase_if(o->waiters, [&](const std::weak_ptr<Waiter>& x) {
      auto s = x.lock();
      return !s || s == w;
    });
  }
  // This drops the list's reference; callers hold their own, so w stays valid below.
  blocked_.remove(w);
  auto done = std::move(w->done);
  // Runs last, when the wait is already off every list, so the callback may start or change other
  // waits.
  if (done) done(result);
}

void Waits::changed(Object& object) {
  // Copy: finishing a wait edits the object's list.
  auto candidates = object.waiters;
  for (auto& weak : candidates) {
    auto w = weak.lock();
    // A callback earlier in this pass may have ended this wait.
    if (!w || w->finished) continue;
    uint32_t result;
    if (trySatisfy(*w, result)) finish(w, result);
  }
}

void Waits::cancel(uint32_t process, uint32_t thread) {
  // Collected first because finish() removes entries from blocked_.
  std::vector<std::shared_ptr<Waiter>> gone;
  for (auto& w : blocked_)
    if (w->owner.process == process && (thread == 0 || w->owner.thread == thread)) gone.push_back(w);
  for (auto& w : gone) {
    w->done = nullptr;
    finish(w, kWaitTimeout);
  }
}

}  // namespace zel::board
