// Named point-to-point message queues. A queue holds copies of the records written
// to it, alert records ahead of ordinary ones, each kind in arrival order. Every
// handle is an end of its own (read or write), so closing one end is seen by the
// queue: a reader blocked on that very handle wakes with ERROR_INVALID_HANDLE.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_loop.h"
#include "core/object.h"
#include "proto/core_values.h"

namespace zel::board {

class Waits;
class QueueEnd;

struct QueueRecord {
  std::vector<uint8_t> bytes;
  uint32_t flags = 0;
};

// A ReadMsgQueue or WriteMsgQueue that waits for a record or for room.
struct BlockedRead {
  std::weak_ptr<QueueEnd> end;
  uint32_t bufferSize = 0;
  std::function<void(uint32_t error, const QueueRecord* record)> done;
  EventLoop::TimerId timer = 0;
};

struct BlockedWrite {
  std::weak_ptr<QueueEnd> end;
  QueueRecord record;
  std::function<void(uint32_t error)> done;
  EventLoop::TimerId timer = 0;
};

class Queue : public std::enable_shared_from_this<Queue> {
 public:
  static constexpr uint32_t kAllowBroken = proto::core::kQueueAllowBroken;
  static constexpr uint32_t kAlert = proto::core::kQueueAlert;

  std::string name;
  uint32_t flags = 0;
  uint32_t maxMessages = 0;  // 0: no limit
  uint32_t maxMessage = 0;
  uint32_t maxSeen = 0;
  uint32_t readers = 0;
  uint32_t writers = 0;
  uint32_t reserved = 0;  // room promised to write ends (credits)
  std::deque<QueueRecord> alerts;
  std::deque<QueueRecord> ordinary;
  std::vector<std::weak_ptr<QueueEnd>> ends;
  std::deque<std::shared_ptr<BlockedRead>> blockedReads;
  std::deque<std::shared_ptr<BlockedWrite>> blockedWrites;

  uint32_t count() const { return static_cast<uint32_t>(alerts.size() + ordinary.size()); }
  bool full() const { return maxMessages != 0 && count() + reserved >= maxMessages; }
  void push(QueueRecord record);
  QueueRecord pop();
  bool empty() const { return alerts.empty() && ordinary.empty(); }
};

class QueueEnd : public Object {
 public:
  QueueEnd(std::shared_ptr<Queue> queue, bool read) : queue(std::move(queue)), read(read) {}
  bool waitable() const override { return true; }
  // A read end is signalled while records wait, here or pushed to its reader, a write
  // end while there is room.
  bool signaledFor(const Owner&) const override { return read ? !queue->empty() || pushed > 0 : !queue->full(); }
  void handleClosed() override;

  std::shared_ptr<Queue> queue;
  bool read;
  bool closed = false;
  uint32_t credits = 0;
  bool readAhead = false;  // records were handed out ahead of their reads
  bool standing = false;   // records are pushed to the reader as they come
  uint32_t pushed = 0;     // pushed records the reader has not said it took
  uint32_t ownerPid = 0;   // the process and handle that name this end, for events
  uint32_t handleValue = 0;
  // Called when the end closes, so its blocked operations fail (set by QueueService).
  std::function<void(QueueEnd&)> onClose;
};

}  // namespace zel::board
