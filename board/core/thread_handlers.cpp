// Threads: creation, attachment of the new thread, exit codes and priorities.
#include "core/board.h"
#include "core/win32_errors.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"

namespace zel::board {

void installThreadHandlers(Board& board) {
  namespace op = proto::core;

  board.registerHandler(op::CreateThread, [&board](Call& call) {
    if (!call.valid()) return;
    // Known by its handle until the new thread attaches with its host id.
    auto t = std::make_shared<ThreadObject>(call.process.pid, 0);
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(t));
    call.reply(w);
  });

  board.registerHandler(op::AttachThread, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto t = std::dynamic_pointer_cast<ThreadObject>(call.process.handle(h));
    if (!t || t->thread != 0) return call.fail(kErrorInvalidHandle);
    t->thread = call.thread;
    call.process.threads()[call.thread] = t;
    call.succeed();
  });

  board.registerHandler(op::ExitThread, [&board](Call& call) {
    uint32_t code = call.in.u32();
    if (!call.valid()) return;
    auto t = call.process.thread(call.thread);
    if (!t->ended) {
      t->ended = true;
      t->exitCode = code;
      threadGone(board, call.process, *t);
    }
    call.process.threads().erase(call.thread);
    call.succeed();
  });

  board.registerHandler(op::ThreadExitCode, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, h));
    if (!t) return call.fail(kErrorInvalidHandle);
    proto::Writer w = proto::replyPayload(0);
    w.u32(t->exitCode);
    call.reply(w);
  });

  board.registerHandler(op::SetThreadPriority, [&board](Call& call) {
    uint32_t h = call.in.u32();
    int32_t priority = call.in.i32();
    if (!call.valid()) return;
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, h));
    if (!t) return call.fail(kErrorInvalidHandle);
    if (priority < 0 || priority > 255) return call.fail(kErrorInvalidParameter);
    if (board.settings().priorityChangesFail) return call.fail(kErrorAccessDenied);
    t->cePriority = priority;
    call.succeed();
  });

  board.registerHandler(op::GetThreadPriority, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, h));
    if (!t) return call.fail(kErrorInvalidHandle);
    proto::Writer w = proto::replyPayload(0);
    w.i32(t->cePriority);
    call.reply(w);
  });
}

}  // namespace zel::board
