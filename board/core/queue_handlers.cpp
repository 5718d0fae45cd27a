// Message-queue requests of the clients.
#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"
#include "proto/errors.h"

namespace zel::board {

using namespace proto::errors;

namespace {
constexpr size_t kMaxNameLength = 260;
}  // namespace

void installQueueHandlers(Board& board) {
  namespace op = proto::core;

  // The service knows ends, not processes, so these three callbacks find the owner by pid and name
  // the end by the handle value the client knows. An owner that is no longer live gets no event.
  board.queues().onAlertBehindReadAhead([&board](QueueEnd& end) {
    auto owner = board.processes().find(end.ownerPid);
    if (owner) board.sendEvent(*owner, 0, op::QueueAlert::id, proto::encode(op::Handle{end.handleValue}));
  });
  board.queues().onPushed([&board](QueueEnd& end, std::vector<QueueRecord> records) {
    auto owner = board.processes().find(end.ownerPid);
    if (!owner) return;
    op::QueuePushed::Payload pushed{end.handleValue, {}};
    // The records were handed over by value, so their bytes can be moved into the payload.
    for (auto& r : records) pushed.records.push_back({std::move(r.bytes), r.flags});
    board.sendEvent(*owner, 0, op::QueuePushed::id, proto::encode(pushed));
  });
  board.queues().onStandEnded([&board](QueueEnd& end) {
    auto owner = board.processes().find(end.ownerPid);
    if (owner) board.sendEvent(*owner, 0, op::QueueStandEnded::id, proto::encode(op::Handle{end.handleValue}));
  });

  board.handle<op::CreateQueue>([&board](Call& call, const op::CreateQueue::Request& r) -> op::Created {
    if (r.name.size() > kMaxNameLength) {
      call.fail(kErrorInvalidName);
      return {};
    }
    // A zero limit would let only empty records through, so it is refused.
    if (r.maxMessage == 0) {
      call.fail(kErrorInvalidParameter);
      return {};
    }
    QueueService::Options o;
    o.flags = r.flags;
    o.maxMessages = r.maxMessages;
    o.maxMessage = r.maxMessage;
    o.read = r.readAccess;
    bool existed;
    // If the name is taken, the existing queue keeps its own flags and limits, and of the options
    // only the access direction counts.
    auto end = board.queues().create(r.name, o, existed);
    // The handle value exists only once the end is in the caller's table, so both are filled in
    // after creation. Events about this end depend on them.
    end->ownerPid = call.process.pid;
    end->handleValue = call.process.addHandle(end);
    return {end->handleValue, existed};
  });

  board.handle<op::OpenQueue>([&board](Call& call, const op::OpenQueue::Request& r) -> op::Handle {
    auto source = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, r.sourceProcessHandle));
    // The queue handle is a number in the source process's table, not in the caller's. The end
    // opened below goes into the caller's table.
    auto existing = source ? std::dynamic_pointer_cast<QueueEnd>(source->handle(r.queueHandle)) : nullptr;
    // An end can be closed while something still holds the object, so the flag is checked as well
    // as the pointer.
    if (!existing || existing->closed) {
      call.fail(kErrorInvalidHandle);
      return {};
    }
    // The new end has its own direction: a read end can serve as the source for a write end.
    auto end = board.queues().openEnd(existing->queue, r.readAccess);
    end->ownerPid = call.process.pid;
    end->handleValue = call.process.addHandle(end);
    return {end->handleValue};
  });

  board.handle<op::WriteQueue>([&board](Call& call, const op::WriteQueue::Request& r) {
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(r.handle));
    if (!end) return call.fail(kErrorInvalidHandle);
    QueueRecord record;
    record.flags = r.flags;
    record.bytes = r.record;
    // The write may be parked until there is room, so the answer is deferred and may be sent after
    // this handler has returned.
    auto pending = call.defer();
    // Copied out so that the callback does not have to keep the end alive.
    uint32_t maxMessage = end->queue->maxMessage;
    board.queues().write(end, std::move(record), r.timeoutMs, [pending, maxMessage](uint32_t error, uint32_t credits) {
      if (error) return pending.fail(error);
      pending.reply(proto::encodeReply(op::WriteQueue::Reply{credits, maxMessage}));
    });
  });

  // The client does not wait for this write, so neither a bad handle nor a refused record is
  // answered.
  board.handle<op::WriteQueueReserved>([&board](Call& call, const op::WriteQueueReserved::Request& r) {
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(r.handle));
    if (!end) return;  // closed meanwhile: its credits went with it
    QueueRecord record;
    record.flags = r.flags;
    record.bytes = r.record;
    board.queues().writeReserved(end, std::move(record));
  });

  board.handle<op::ReadQueue>([&board](Call& call, const op::ReadQueue::Request& r) {
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(r.handle));
    if (!end) return call.fail(kErrorInvalidHandle);
    auto pending = call.defer();
    // On success the record is valid only during the callback, so its bytes are copied into the
    // reply. The final false tells the client that the record is in this reply and not pushed.
    auto answer = [pending](uint32_t error, const QueueRecord* record) {
      if (error) return pending.fail(error);
      pending.reply(proto::encodeReply(op::ReadQueue::Reply{record->bytes, record->flags, false}));
    };
    // An alert read is answered at once, so the request's time-out plays no part.
    if (r.alertsOnly) return board.queues().readAlert(end, r.bufferSize, answer);
    // stand() pushes what already waits before this reply goes, so a read without a
    // time-out still finds it.
    if (r.stand && board.queues().stand(end))
      return pending.reply(proto::encodeReply(op::ReadQueue::Reply{{}, 0, true}));
    // Reached when standing was not asked for or was refused, for example because the queue has a
    // second reader.
    board.queues().read(end, r.bufferSize, r.timeoutMs, answer);
  });

  board.handle<op::QueueTaken>([&board](Call& call, const op::QueueTaken::Request& r) {
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(r.handle));
    // Confirming records reopens the push window, which may send the next batch at once.
    if (end) board.queues().taken(*end, r.count);
  });

  board.handle<op::QueueInfo>([](Call& call, const op::Handle& r) -> op::QueueInfo::Reply {
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(r.handle));
    if (!end || end->closed) {
      call.fail(kErrorInvalidHandle);
      return {};
    }
    // The count covers records still in the queue; those already pushed to a standing reader have
    // left it and are not included.
    const Queue& q = *end->queue;
    return {q.flags,
            q.maxMessages,
            q.maxMessage,
            static_cast<uint32_t>(q.count()),
            q.maxSeen,
            static_cast<uint16_t>(q.readers),
            static_cast<uint16_t>(q.writers)};
  });
}

}  // namespace zel::board
