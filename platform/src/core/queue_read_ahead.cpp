/*
 * Buffers pushed queue records per read end, so that a read can be served without a call to the
 * board. Inline event handlers fill the two lanes and set the flags under g_lock, then wake the
 * readers listed as waiting; takeReadAhead drains the lanes or tells the caller why there is
 * nothing to take. A reader told Standing waits in awaitReadAhead and must take again afterwards,
 * since a record, a closing and a timeout all return alike. Messages to the board and wakes go out
 * after g_lock is released.
 */
#include "core/queue_read_ahead.h"

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/board_call.h"
#include "proto/core_ops.h"
#include "proto/core_values.h"

namespace ce {

namespace op = zel::proto::core;

namespace {
struct Ahead {
  std::deque<AheadRecord> alerts;
  std::deque<AheadRecord> ordinary;
  bool alertWaiting = false;
  bool standing = false;
  bool standEnded = false;  // since the last beginStanding: its answer comes too late to count
  bool closed = false;
  uint32_t taken = 0;  // pushed records taken since the board was last told
  // Threads now inside awaitReadAhead; each adds itself before it pumps events and removes itself
  // after.
  std::vector<DWORD> waiters;
};
std::mutex g_lock;
// Shared, so that a waiter can still reach its entry's list after resetReadAhead has dropped the
// entry from the map.
std::unordered_map<HANDLE, std::shared_ptr<Ahead>> g_ahead;

Ahead* find(HANDLE end) {
  auto it = g_ahead.find(end);
  return it == g_ahead.end() ? nullptr : it->second.get();
}

// Wakes the end's waiting readers; called without g_lock, with the list taken under it.
void wakeAll(const std::vector<DWORD>& waiters) {
  if (waiters.empty()) return;
  if (Connection* c = Connection::tryGet())
    for (DWORD tid : waiters) c->wake(tid);
}

void tellTaken(HANDLE end, uint32_t count) {
  Connection* c = Connection::tryGet();
  if (count && c) tell<op::QueueTaken>(*c, {handleToWire(end), count});
}
}  // namespace

AheadState takeReadAhead(HANDLE end, AheadRecord& record) {
  std::lock_guard g(g_lock);
  Ahead* a = find(end);
  if (!a) return AheadState::Empty;
  if (a->closed) return AheadState::Closed;
  auto* lane = !a->alerts.empty() ? &a->alerts : nullptr;
  // The notice counts only when no alert is held here, and it is cleared as it is reported, so the
  // next take goes on to the ordinary lane.
  if (!lane && a->alertWaiting) {
    a->alertWaiting = false;
    return AheadState::AlertWaiting;
  }
  if (!lane && !a->ordinary.empty()) lane = &a->ordinary;
  if (!lane) return a->standing ? AheadState::Standing : AheadState::Empty;
  record = std::move(lane->front());
  lane->pop_front();
  return AheadState::Record;
}

void returnReadAhead(HANDLE end, AheadRecord record) {
  std::lock_guard g(g_lock);
  Ahead* a = find(end);
  if (!a || a->closed) return;
  (record.flags & op::kQueueAlert ? a->alerts : a->ordinary).push_front(std::move(record));
}

void resetReadAhead(HANDLE end) {
  std::lock_guard g(g_lock);
  g_ahead.erase(end);
}

// Must run before the board is asked: a stand-ended notice that comes before the answer sets
// standEnded, and setStanding then ignores the grant. The entry is made here because pushes for an
// end without one are dropped.
void beginStanding(HANDLE end) {
  std::lock_guard g(g_lock);
  auto& a = g_ahead[end];
  if (!a) a = std::make_shared<Ahead>();
  a->standEnded = false;
}

void setStanding(HANDLE end, bool granted) {
  std::lock_guard g(g_lock);
  if (Ahead* a = find(end)) a->standing = granted && !a->standEnded;
}

void awaitReadAhead(HANDLE end, DWORD timeoutMs) {
  Connection* c = Connection::tryGet();
  const DWORD me = currentThreadId();
  std::shared_ptr<Ahead> a;
  {
    std::lock_guard g(g_lock);
    auto it = g_ahead.find(end);
    if (it == g_ahead.end()) return;
    a = it->second;
    // Checked under the same lock that adds the waiter, so a change made after this check finds
    // the thread listed.
    if (!c || a->closed || !a->standing || a->alertWaiting || !a->alerts.empty() || !a->ordinary.empty()) return;
    a->waiters.push_back(me);
  }
  c->pumpEvents(timeoutMs);
  std::lock_guard g(g_lock);
  std::erase(a->waiters, me);
}

void noteTaken(HANDLE end) {
  uint32_t tell = 0;
  {
    std::lock_guard g(g_lock);
    Ahead* a = find(end);
    // Telling the board only at half the window lets one message cover several records: were the
    // window 8, three takes would return here and the fourth would report 4.
    if (!a || ++a->taken < op::kQueuePushWindow / 2) return;
    tell = std::exchange(a->taken, 0);
  }
  tellTaken(end, tell);
}

void acknowledgeTaken(HANDLE end) {
  uint32_t tell = 0;
  {
    std::lock_guard g(g_lock);
    // Reading and zeroing in one step under the lock keeps a record from being reported twice.
    if (Ahead* a = find(end)) tell = std::exchange(a->taken, 0);
  }
  tellTaken(end, tell);
}

DWORD readAheadCount(HANDLE end) {
  std::lock_guard g(g_lock);
  Ahead* a = find(end);
  return a ? static_cast<DWORD>(a->alerts.size() + a->ordinary.size()) : 0;
}

void forgetReadAhead(HANDLE end) {
  std::vector<DWORD> waiters;
  {
    std::lock_guard g(g_lock);
    Ahead* a = find(end);
    if (!a) return;
    // Kept, closed, until a new end takes the value: records still on their way are dropped.
    a->closed = true;
    a->alerts.clear();
    a->ordinary.clear();
    // Copied, not moved: each waiter takes its own id out when its wait ends.
    waiters = a->waiters;
  }
  wakeAll(waiters);
}

void listenForQueueAlerts() {
  static std::once_flag once;
  std::call_once(once, [] {
    Connection* c = Connection::get();
    // What these change, a waiting reader must see at once, and none of them calls the board.
    auto onEnd = [](uint32_t wire, auto change) {
      std::vector<DWORD> waiters;
      {
        std::lock_guard g(g_lock);
        Ahead* a = find(handleFromWire(wire));
        if (!a || a->closed) return;
        change(*a);
        waiters = a->waiters;
      }
      wakeAll(waiters);
    };
    c->setInlineEventHandler(op::QueueAlert::id, onEvent<op::QueueAlert>([onEnd](const op::Handle& alert) {
                               onEnd(alert.handle, [](Ahead& a) { a.alertWaiting = true; });
                             }));
    c->setInlineEventHandler(op::QueueStandEnded::id, onEvent<op::QueueStandEnded>([onEnd](const op::Handle& ended) {
                               onEnd(ended.handle, [](Ahead& a) {
                                 a.standing = false;
                                 // Kept besides clearing standing, because this notice can
                                 // overtake the grant that setStanding has yet to record.
                                 a.standEnded = true;
                               });
                             }));
    c->setInlineEventHandler(op::QueuePushed::id,
                             onEvent<op::QueuePushed>([onEnd](const op::QueuePushed::Payload& pushed) {
                               onEnd(pushed.handle, [&pushed](Ahead& a) {
                                 for (auto& r : pushed.records)
                                   (r.flags & op::kQueueAlert ? a.alerts : a.ordinary).push_back({r.record, r.flags});
                               });
                             }));
  });
}

}  // namespace ce
