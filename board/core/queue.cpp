/*
 * Files records into an alert and an ordinary lane, takes alerts first, and gives a closing end's
 * place and credits back to its queue.
 */
#include "core/queue.h"

namespace zel::board {

void Queue::push(QueueRecord record) {
  auto& lane = (record.flags & kAlert) ? alerts : ordinary;
  lane.push_back(std::move(record));
  maxSeen = std::max(maxSeen, count());
}

// The queue must not be empty.
QueueRecord Queue::pop() {
  auto& lane = alerts.empty() ? ordinary : alerts;
  QueueRecord r = std::move(lane.front());
  lane.pop_front();
  return r;
}

void QueueEnd::handleClosed() {
  if (closed) return;
  closed = true;
  (read ? queue->readers : queue->writers)--;
  // Precedes onClose, so that blocked writers can use the freed room.
  queue->reserved -= credits;
  credits = 0;
  if (onClose) onClose(*this);
}

}  // namespace zel::board
