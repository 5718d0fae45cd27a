// The board's message queues: the namespace of queue names, ends, and the reads and
// writes that wait. Used by the client requests and by the control verbs alike.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/queue.h"

namespace zel::board {

class Waits;

class QueueService {
 public:
  QueueService(EventLoop& loop, Waits& waits) : loop_(loop), waits_(waits) {}

  struct Options {
    uint32_t flags = 0;
    uint32_t maxMessages = 0;
    uint32_t maxMessage = 0;
    bool read = false;
  };
  // Opens the named queue, creating it when absent (an unnamed one is always new).
  std::shared_ptr<QueueEnd> create(const std::string& name, const Options& options, bool& existed);
  // Another end of the same queue.
  std::shared_ptr<QueueEnd> openEnd(const std::shared_ptr<Queue>& queue, bool read);
  std::shared_ptr<Queue> find(const std::string& name);
  std::vector<std::shared_ptr<Queue>> list();

  // done(error, credits): at once, or when room appears or the time-out passes.
  void write(const std::shared_ptr<QueueEnd>& end, QueueRecord record, uint32_t timeoutMs,
             std::function<void(uint32_t error, uint32_t credits)> done);
  // A write into room promised earlier; the record is dropped if the end had no credit
  // and the queue is full.
  void writeReserved(const std::shared_ptr<QueueEnd>& end, QueueRecord record);
  void read(const std::shared_ptr<QueueEnd>& end, uint32_t bufferSize, uint32_t timeoutMs,
            std::function<void(uint32_t error, const QueueRecord* record)> done);
  // An alert if one waits (ERROR_TIMEOUT otherwise, at once).
  void readAlert(const std::shared_ptr<QueueEnd>& end, uint32_t bufferSize,
                 std::function<void(uint32_t error, const QueueRecord* record)> done);
  // Makes the queue's sole reader a standing one: its records are handed to `pushed`
  // as they come, at most kQueuePushWindow ahead of what it took. False for any other end.
  bool stand(const std::shared_ptr<QueueEnd>& end);
  // The reader took `count` of the records pushed to it.
  void taken(QueueEnd& end, uint32_t count);

  // Between the two, reserved writes only queue their records; what they would set off
  // (pushes, wake-ups) happens at the release, so that a burst of them reaches its
  // reader in one piece.
  void holdPushes();
  void releasePushes();

  // Told when an alert arrives that a reading end holding records cannot be handed at once.
  void onAlertBehindReadAhead(std::function<void(QueueEnd&)> fn) { alertBehindReadAhead_ = std::move(fn); }
  void onPushed(std::function<void(QueueEnd&, std::vector<QueueRecord>)> fn) { pushed_ = std::move(fn); }
  // Told when a standing end stands no longer (its queue got a second reader).
  void onStandEnded(std::function<void(QueueEnd&)> fn) { standEnded_ = std::move(fn); }

 private:
  // Without writers and without MSGQUEUE_ALLOW_BROKEN: every read fails.
  static bool broken(const Queue& q);
  uint32_t writeError(const QueueEnd& end) const;
  // Stops the pushing to the queue's standing reader, which is told.
  void endStanding(Queue& q);
  uint32_t grantCredits(QueueEnd& end);
  // Serves blocked reads and writes while they can progress, then tells waiters.
  void settle(Queue& queue);
  void endClosed(QueueEnd& end);
  void push(Queue& queue, QueueRecord record);
  bool pushToStanding(Queue& queue);

  EventLoop& loop_;
  Waits& waits_;
  std::map<std::string, std::weak_ptr<Queue>> names_;
  std::function<void(QueueEnd&)> alertBehindReadAhead_;
  std::function<void(QueueEnd&, std::vector<QueueRecord>)> pushed_;
  std::function<void(QueueEnd&)> standEnded_;
  bool holding_ = false;
  std::vector<std::weak_ptr<Queue>> held_;
};

}  // namespace zel::board
