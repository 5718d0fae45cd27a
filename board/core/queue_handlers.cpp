// Message-queue requests of the clients.
#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"

namespace zel::board {

namespace {
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInvalidName = 123;
constexpr size_t kMaxNameLength = 260;
}  // namespace

void installQueueHandlers(Board& board) {
  namespace op = proto::core;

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
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(end)).u8(existed ? 1 : 0);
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
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(end));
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
    if (!call.valid()) return;
    auto end = std::dynamic_pointer_cast<QueueEnd>(call.process.handle(h));
    if (!end) return call.fail(kErrorInvalidHandle);
    auto pending = call.defer();
    board.queues().read(end, bufferSize, timeout, [pending](uint32_t error, const QueueRecord* record) {
      proto::Writer w = proto::replyPayload(error);
      if (!error) w.bytes(record->bytes).u32(record->flags);
      pending.reply(w);
    });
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
