/*
 * Serves reads and writes of message queues at once where records or room allow, and otherwise
 * parks them on the queue, with a timer if the time-out is finite. When records or room change,
 * settle() matches blocked reads, a standing reader and blocked writes until nothing moves, then
 * wakes the waits on the ends. Two shortcuts save round trips: credits promise a writer room in
 * advance, and a standing reader has records pushed to it within a window. A closing end arrives
 * through onClose in endClosed(), after its counts and credits were given back.
 */
#include "core/queue_service.h"
#include "proto/core_values.h"
#include "proto/errors.h"

#include <algorithm>

#include "core/waits.h"

namespace zel::board {

using namespace proto::errors;

namespace {
using proto::core::kInfinite;
using proto::core::kQueuePushWindow;
// The most credits a grant raises one write end to.
constexpr uint32_t kMaxCredits = 64;

bool canPush(const QueueEnd& end) { return end.standing && !end.closed && end.pushed < kQueuePushWindow; }

// Parks a blocked read or write on its queue. A finite time-out that fires before the
// operation is served takes it off the queue and ends it with ERROR_TIMEOUT.
template <class Blocked>
void park(EventLoop& loop, const std::shared_ptr<Queue>& queue, std::deque<std::shared_ptr<Blocked>> Queue::*waiting,
          std::shared_ptr<Blocked> blocked, uint32_t timeoutMs, void (*timedOut)(Blocked&)) {
  // Without a time-out the timer id stays 0, which settle() and endClosed() take as nothing to
  // cancel.
  if (timeoutMs != kInfinite) {
    // Weak references, so a pending timer keeps neither the operation nor the queue alive.
    std::weak_ptr<Blocked> weak = blocked;
    std::weak_ptr<Queue> weakQueue = queue;
    blocked->timer = loop.addTimer(std::chrono::milliseconds(timeoutMs), [weak, weakQueue, waiting, timedOut] {
      auto b = weak.lock();
      auto q = weakQueue.lock();
      if (!b || !q) return;
      std::erase((*q).*waiting, b);
      timedOut(*b);
    });
  }
  ((*queue).*waiting).push_back(std::move(blocked));
}
}  // namespace

std::shared_ptr<QueueEnd> QueueService::create(const std::string& name, const Options& options, bool& existed) {
  existed = false;
  std::shared_ptr<Queue> queue;
  // An empty name is never looked up or registered, so each such call makes a separate queue.
  if (!name.empty()) queue = find(name);
  if (queue) {
    existed = true;
  } else {
    queue = std::make_shared<Queue>();
    queue->name = name;
    queue->flags = options.flags;
    queue->maxMessages = options.maxMessages;
    queue->maxMessage = options.maxMessage;
    // The map holds only a weak reference: the queue lives as long as its ends, not as long as its
    // name.
    if (!name.empty()) names_[name] = queue;
  }
  return openEnd(queue, options.read);
}

std::shared_ptr<QueueEnd> QueueService::openEnd(const std::shared_ptr<Queue>& queue, bool read) {
  auto end = std::make_shared<QueueEnd>(queue, read);
  (read ? queue->readers : queue->writers)++;
  // Records pushed to one reader are out of every other's reach: a second reader stops
  // the pushing.
  if (read && queue->readers == 2) endStanding(*queue);
  // The callback captures this, so the service must outlive every end that can still close.
  end->onClose = [this](QueueEnd& e) { endClosed(e); };
  std::erase_if(queue->ends, [](const std::weak_ptr<QueueEnd>& e) { return e.expired(); });
  queue->ends.push_back(end);
  return end;
}

std::shared_ptr<Queue> QueueService::find(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  auto q = it->second.lock();
  // Forgetting a dead queue here lets create() reuse the name with fresh options.
  if (!q) names_.erase(it);
  return q;
}

std::vector<std::shared_ptr<Queue>> QueueService::list() {
  std::vector<std::shared_ptr<Queue>> all;
  for (auto it = names_.begin(); it != names_.end();) {
    if (auto q = it->second.lock()) {
      all.push_back(q);
      ++it;
    } else {
      it = names_.erase(it);
    }
  }
  return all;
}

// A broken queue has lost its last writer, or never had one, and was not created to tolerate that.
bool QueueService::broken(const Queue& q) { return q.writers == 0 && !(q.flags & Queue::kAllowBroken); }

// Checks the end before the queue, so a closed end reports its own state even if no reader is
// left. 0 means the write may proceed.
uint32_t QueueService::writeError(const QueueEnd& end) const {
  if (end.closed) return kErrorInvalidHandle;
  if (end.read) return kErrorAccessDenied;
  const Queue& q = *end.queue;
  if (q.readers == 0 && !(q.flags & Queue::kAllowBroken)) return kErrorPipeNotConnected;
  return 0;
}

uint32_t QueueService::grantCredits(QueueEnd& end) {
  Queue& q = *end.queue;
  // Credits let writes skip the round trip; they are granted only where a later write
  // could not fail for another reason (a broken queue) and never past the free room.
  if (!(q.flags & Queue::kAllowBroken)) return 0;
  // Room already promised counts as used, and min() keeps the subtraction from wrapping. An
  // unlimited queue is treated as having 128 free places, which gives a single writer the full 64.
  uint32_t room =
      q.maxMessages == 0 ? kMaxCredits * 2 : q.maxMessages - std::min(q.maxMessages, q.count() + q.reserved);
  // Only half the free room is shared out among the writers. With a limit of 100, 10 records,
  // nothing reserved and 2 writers, room is 90 and the grant is 90 / 4 = 22.
  uint32_t grant = std::min(kMaxCredits, room / (2 * std::max(1u, q.writers)));
  // Only the difference is added: an end holding 5 credits gets 17 more to reach 22, and one above
  // its share keeps what it has.
  grant = grant > end.credits ? grant - end.credits : 0;
  end.credits += grant;
  q.reserved += grant;
  return end.credits;
}

void QueueService::write(const std::shared_ptr<QueueEnd>& end, QueueRecord record, uint32_t timeoutMs,
                         std::function<void(uint32_t error, uint32_t credits)> done) {
  if (uint32_t e = writeError(*end)) return done(e, 0);
  Queue& q = *end->queue;
  if (record.bytes.size() > q.maxMessage) return done(kErrorInsufficientBuffer, 0);
  if (!q.full()) {
    push(q, std::move(record));
    // Granted after the push, so the new record counts as used room, and before settle(), so
    // blocked writes cannot take the promised places first.
    uint32_t credits = grantCredits(*end);
    settle(q);
    return done(0, credits);
  }
  if (timeoutMs == 0) return done(kErrorTimeout, 0);
  auto blocked = std::make_shared<BlockedWrite>();
  blocked->end = end;
  blocked->record = std::move(record);
  // A write that had to wait earns no credits.
  blocked->done = [done](uint32_t error) { done(error, 0); };
  park<BlockedWrite>(loop_, end->queue, &Queue::blockedWrites, std::move(blocked), timeoutMs,
                     [](BlockedWrite& b) { b.done(kErrorTimeout); });
}

// Stores a record the client sent without waiting for an answer. A credit turns a promised place
// into a used one: with a limit of 10, 6 records and 4 reserved, the result is 7 and 3, so the
// limit holds. Without a credit the queue needs unreserved room.
void QueueService::writeReserved(const std::shared_ptr<QueueEnd>& end, QueueRecord record) {
  Queue& q = *end->queue;
  if (end->closed || end->read || record.bytes.size() > q.maxMessage) return;
  if (end->credits > 0) {
    --end->credits;
    --q.reserved;
  } else if (q.full()) {
    return;
  }
  push(q, std::move(record));
  if (!holding_) return settle(q);
  // Each held queue is noted once, however many records arrive, so releasePushes() settles it
  // once.
  if (std::none_of(held_.begin(), held_.end(), [&q](auto& h) { return h.lock().get() == &q; }))
    held_.push_back(q.weak_from_this());
}

void QueueService::read(const std::shared_ptr<QueueEnd>& end, uint32_t bufferSize, uint32_t timeoutMs,
                        std::function<void(uint32_t error, const QueueRecord* record)> done) {
  if (end->closed) return done(kErrorInvalidHandle, nullptr);
  if (!end->read) return done(kErrorAccessDenied, nullptr);
  Queue& q = *end->queue;
  // Records come before the broken check, so what the last writer left can still be read.
  if (!q.empty()) {
    const QueueRecord& next = q.alerts.empty() ? q.ordinary.front() : q.alerts.front();
    // The record stays in the queue, so the reader can retry with a larger buffer.
    if (next.bytes.size() > bufferSize) return done(kErrorInsufficientBuffer, nullptr);
    QueueRecord r = q.pop();
    // The reader is answered before settle() lets blocked writes into the freed place.
    done(0, &r);
    settle(q);
    return;
  }
  if (broken(q)) return done(kErrorPipeNotConnected, nullptr);
  if (timeoutMs == 0) return done(kErrorTimeout, nullptr);
  auto blocked = std::make_shared<BlockedRead>();
  blocked->end = end;
  blocked->bufferSize = bufferSize;
  blocked->done = std::move(done);
  park<BlockedRead>(loop_, end->queue, &Queue::blockedReads, std::move(blocked), timeoutMs,
                    [](BlockedRead& b) { b.done(kErrorTimeout, nullptr); });
}

void QueueService::push(Queue& q, QueueRecord record) {
  bool alert = (record.flags & Queue::kAlert) != 0;
  q.push(std::move(record));
  // A reader that took records ahead would find an alert only after them, so it is told
  // separately. Ends that can be pushed to are skipped, since the alert reaches them that way.
  if (!alert || !alertBehindReadAhead_) return;
  for (auto& weak : q.ends)
    if (auto e = weak.lock(); e && e->read && e->readAhead && !e->closed && !canPush(*e)) alertBehindReadAhead_(*e);
}

void QueueService::readAlert(const std::shared_ptr<QueueEnd>& end, uint32_t bufferSize,
                             std::function<void(uint32_t error, const QueueRecord* record)> done) {
  Queue& q = *end->queue;
  if (end->closed) return done(kErrorInvalidHandle, nullptr);
  if (!end->read) return done(kErrorAccessDenied, nullptr);
  if (q.alerts.empty()) return done(kErrorTimeout, nullptr);
  if (q.alerts.front().bytes.size() > bufferSize) return done(kErrorInsufficientBuffer, nullptr);
  // pop() takes from the alert lane first, and that lane was just found not empty.
  QueueRecord r = q.pop();
  done(0, &r);
  settle(q);
}

bool QueueService::stand(const std::shared_ptr<QueueEnd>& end) {
  Queue& q = *end->queue;
  // A queue that breaks without writers answers each read itself (ERROR_PIPE_NOT_CONNECTED).
  if (end->closed || !end->read || q.readers != 1 || broken(q)) return false;
  end->standing = true;
  end->readAhead = true;
  // Waiting records go out before this returns, up to the push window.
  settle(q);
  return true;
}

void QueueService::taken(QueueEnd& end, uint32_t count) {
  // Capped, so a count of 5 against 3 pushed records gives 0 instead of wrapping.
  end.pushed -= std::min(count, end.pushed);
  settle(*end.queue);
}

// Until releasePushes(), writeReserved() only stores records, so a run of them can go to a reader
// in one batch. Other operations still settle at once.
void QueueService::holdPushes() { holding_ = true; }

void QueueService::releasePushes() {
  holding_ = false;
  // The list is taken out first, as callbacks run by settle() could add to the member.
  auto held = std::move(held_);
  held_.clear();
  for (auto& weak : held)
    if (auto q = weak.lock()) settle(*q);
}

// Moves records to ends that accept pushes, one batch per end, until the window is full or the
// queue is empty. True means room was freed, so settle() must go round again.
bool QueueService::pushToStanding(Queue& q) {
  bool any = false;
  for (auto& weak : q.ends) {
    auto e = weak.lock();
    if (!e || !canPush(*e) || q.empty()) continue;
    std::vector<QueueRecord> records;
    while (e->pushed < kQueuePushWindow && !q.empty()) {
      records.push_back(q.pop());
      ++e->pushed;
    }
    if (pushed_) pushed_(*e, std::move(records));
    any = true;
  }
  return any;
}

// Repeats because each step can enable another: a served read makes room for a blocked write,
// whose record may satisfy the next blocked read. It stops after a round in which no record moved.
void QueueService::settle(Queue& q) {
  bool progress = true;
  while (progress) {
    progress = false;
    while (!q.empty() && !q.blockedReads.empty()) {
      auto b = q.blockedReads.front();
      // Taken off the queue before its callback runs, so the same read cannot be served twice;
      // cancelling the timer keeps a time-out from answering it as well.
      q.blockedReads.pop_front();
      if (b->timer) loop_.cancelTimer(b->timer);
      const QueueRecord& next = q.alerts.empty() ? q.ordinary.front() : q.alerts.front();
      if (next.bytes.size() > b->bufferSize) {
        // Only this read fails; the record stays for the next one.
        b->done(kErrorInsufficientBuffer, nullptr);
        continue;
      }
      QueueRecord r = q.pop();
      b->done(0, &r);
      progress = true;
    }
    if (pushToStanding(q)) progress = true;
    while (!q.full() && !q.blockedWrites.empty()) {
      auto b = q.blockedWrites.front();
      q.blockedWrites.pop_front();
      if (b->timer) loop_.cancelTimer(b->timer);
      auto end = b->end.lock();
      if (!end || end->closed) {
        b->done(kErrorInvalidHandle);
        continue;
      }
      // Uses the service's push(), so an alert that had to wait still notifies readers.
      push(q, std::move(b->record));
      b->done(0);
      progress = true;
    }
  }
  // Waits are told only now, when the queue has reached its final state for this round of changes.
  for (auto& weak : q.ends)
    if (auto e = weak.lock(); e && !e->waiters.empty()) waits_.changed(*e);
}

void QueueService::endStanding(Queue& q) {
  for (auto& weak : q.ends)
    if (auto e = weak.lock(); e && e->standing) {
      // readAhead stays set, because the reader may still hold pushed records and must go on
      // hearing of alerts behind them.
      e->standing = false;
      if (standEnded_) standEnded_(*e);
    }
}

void QueueService::endClosed(QueueEnd& end) {
  Queue& q = *end.queue;
  // Operations blocked on this very end fail now; others go on waiting.
  auto failReads = [&](auto& list) {
    for (auto it = list.begin(); it != list.end();) {
      // An operation whose end no longer exists has no one to wait for, so it fails too.
      auto owner = (*it)->end.lock();
      if (!owner || owner.get() == &end) {
        // A copy keeps the operation alive after erase() drops the list's reference.
        auto b = *it;
        it = list.erase(it);
        if (b->timer) loop_.cancelTimer(b->timer);
        if constexpr (std::is_same_v<std::decay_t<decltype(*b)>, BlockedRead>)
          b->done(kErrorInvalidHandle, nullptr);
        else
          b->done(kErrorInvalidHandle);
      } else {
        ++it;
      }
    }
  };
  failReads(q.blockedReads);
  failReads(q.blockedWrites);
  // The last writer gone, the reader must ask again to hear that the queue broke.
  if (!end.read && broken(q)) endStanding(q);
  // Credits given back by a closed write end may have made room for other writers.
  settle(q);
}

}  // namespace zel::board
