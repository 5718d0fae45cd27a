// Message-queue requests of the clients.
#include "core/board.h"
#include "core/win32_errors.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"

namespace zel::board {

namespace {
constexpr size_t kMaxNameLength = 260;
constexpr uint32_t kMaxReadAhead = 64;
}  // namespace

void installQueueHandlers(Board& board) {
  namespace op = proto::core;

  board.queues().onAlertBehindReadAhead([&board](QueueEnd& end) {
    auto owner = board.processes().find(end.ownerPid);
    if (!owner) return;
    proto::Writer w;
    w.u32(end.handleValue);
    board.sendEvent(*owner, 0, op::QueueAlert, w);
  });

  board.registerHandler(op::CreateQueue, [&board](Call& call) {
    std::string name = call.in.str();
    QueueService::Options o;
    o.flags = call.in.u32();
    o.maxMessages = call.in.u32();
    o.maxMessage = call.in.u32();
    o.read = call.in.u8() != 0;
    if (!call.valid()) return;
    if (name.size() > kMaxNameLength) return call.fail(kErrorInvalidName);
    if (o.maxMessage == 0) return call.fail(kErrorInvalidParameter);
    bool existed;
    auto end = board.queues().create(name, o, existed);
    end->ownerPid = call.process.pid;
    end->handleValue = call.process.addHandle(end);
    proto::Writer w = proto::replyPayload(0);
    w.u32(end->handleValue).u8(existed ? 1 : 0);
    call.reply(w);
  });

  board.registerHandler(op::OpenQueue, [&board](Call& call) {
    uint32_t sourceProcess = call.in.u32();
    uint32_t queueHandle = call.in.u32();
    bool read = call.in.u8() != 0;
    if (!call.valid()) return;
    auto source = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, sourceProcess));
    if (!source) return call.fail(kErrorInvalidHandle);
    auto existing = std::dynamic_pointer_cast<QueueEnd>(source->handle(queueHandle));
    if (!existing || existing->closed) return call.fail(kErrorInvalidHandle);
    auto end = board.queues().openEnd(existing->queue, read);
    end->ownerPid = call.process.pid;
    end->handleValue = call.process.addHandle(end);
    proto::Writer w = proto::replyPayload(0);
    w.u32(end->handleValue);
    call.reply(w);
  });

  board.registerHandler(op::WriteQueue, [&board](Call& call) {
    uint32_t h = call.in.u32();
    uint32_t timeout = call.in.u32();
    QueueRecord record;
    record.flags = call.in.u32();
    auto bytes = call.in.bytes();
    if (!call.valid()) return;
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(h));
    if (!end) return call.fail(kErrorInvalidHandle);
    record.bytes.assign(bytes.begin(), bytes.end());
    auto pending = call.defer();
    uint32_t maxMessage = end->queue->maxMessage;
    board.queues().write(end, std::move(record), timeout, [pending, maxMessage](uint32_t error, uint32_t credits) {
      proto::Writer w = proto::replyPayload(error);
      if (!error) w.u32(credits).u32(maxMessage);
      pending.reply(w);
    });
  });

  board.registerHandler(op::WriteQueueReserved, [&board](Call& call) {
    uint32_t h = call.in.u32();
    QueueRecord record;
    record.flags = call.in.u32();
    auto bytes = call.in.bytes();
    if (!call.valid()) return;
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(h));
    if (!end) return;  // closed meanwhile: its credits went with it
    record.bytes.assign(bytes.begin(), bytes.end());
    board.queues().writeReserved(end, std::move(record));
  });

  board.registerHandler(op::ReadQueue, [&board](Call& call) {
    uint32_t h = call.in.u32();
    uint32_t bufferSize = call.in.u32();
    uint32_t timeout = call.in.u32();
    uint32_t maxAhead = std::min(call.in.u32(), kMaxReadAhead);
    bool alertsOnly = call.in.u8() != 0;
    if (!call.valid()) return;
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(h));
    if (!end) return call.fail(kErrorInvalidHandle);
    auto pending = call.defer();
    // The parked read must not own its end: the queue owns the parked read, and the end
    // owns the queue, so a reader still waiting when the board stops would keep all three.
    std::weak_ptr<QueueEnd> weakEnd = end;
    auto answer = [&board, pending, weakEnd, maxAhead, bufferSize](uint32_t error, const QueueRecord* record) {
      proto::Writer w = proto::replyPayload(error);
      if (!error) {
        w.bytes(record->bytes).u32(record->flags);
        std::vector<QueueRecord> ahead;
        if (auto reader = weakEnd.lock()) ahead = board.queues().readAhead(*reader, maxAhead, bufferSize);
        w.u32(static_cast<uint32_t>(ahead.size()));
        for (auto& r : ahead) w.bytes(r.bytes).u32(r.flags);
      }
      pending.reply(w);
    };
    if (alertsOnly) board.queues().readAlert(end, bufferSize, answer);
    else board.queues().read(end, bufferSize, timeout, answer);
  });

  board.registerHandler(op::QueueInfo, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(h));
    if (!end || end->closed) return call.fail(kErrorInvalidHandle);
    const Queue& q = *end->queue;
    proto::Writer w = proto::replyPayload(0);
    w.u32(q.flags).u32(q.maxMessages).u32(q.maxMessage).u32(q.count()).u32(q.maxSeen);
    w.u16(static_cast<uint16_t>(q.readers)).u16(static_cast<uint16_t>(q.writers));
    call.reply(w);
  });
}

}  // namespace zel::board
