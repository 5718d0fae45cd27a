// Threads: creation, attachment of the new thread, exit codes and priorities.
#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"
#include "proto/errors.h"

namespace zel::board {

using namespace proto::errors;

// A thread object starts in CreateThread with thread id 0, gets its host id and its place in the
// process's thread table in AttachThread, and leaves that table in ExitThread. The exit code and
// priority calls go through a handle instead of the table.
void installThreadHandlers(Board& board) {
  namespace op = proto::core;

  board.handle<op::CreateThread>([](Call& call, const proto::Empty&) -> op::Handle {
    // Known by its handle until the new thread attaches with its host id.
    auto t = std::make_shared<ThreadObject>(call.process.pid, 0);
    return {call.process.addHandle(t)};
  });

  board.handle<op::AttachThread>([](Call& call, const op::Handle& r) {
    auto t = std::dynamic_pointer_cast<ThreadObject>(call.process.handle(r.handle));
    // A non-zero id means the object is already attached, so a second attach is refused like a
    // handle of another type.
    if (!t || t->thread != 0) return call.fail(kErrorInvalidHandle);
    t->thread = call.thread;
    call.process.threads()[call.thread] = t;
  });

  board.handle<op::ExitThread>([&board](Call& call, const op::ExitCode& r) {
    auto t = call.process.thread(call.thread);
    // If the thread is already marked ended, its first exit code stands and threadGone is not run
    // again.
    if (!t->ended) {
      t->ended = true;
      t->exitCode = r.exitCode;
      threadGone(board, call.process, *t);
    }
    // Only the table entry goes; t keeps the object alive until the handler returns.
    call.process.threads().erase(call.thread);
  });

  board.handle<op::ThreadExitCode>([&board](Call& call, const op::Handle& r) -> op::ExitCode {
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, r.handle));
    if (!t) {
      call.fail(kErrorInvalidHandle);
      return {};
    }
    return {t->exitCode};
  });

  board.handle<op::SetThreadPriority>([&board](Call& call, const op::SetThreadPriority::Request& r) {
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, r.handle));
    if (!t) return call.fail(kErrorInvalidHandle);
    if (r.cePriority < 0 || r.cePriority > 255) return call.fail(kErrorInvalidParameter);
    // Checked last, so a bad handle or an out-of-range priority gets its own error even when
    // changes are refused.
    if (board.settings().priorityChangesFail) return call.fail(kErrorAccessDenied);
    t->cePriority = r.cePriority;
  });

  board.handle<op::GetThreadPriority>([&board](Call& call, const op::Handle& r) -> op::Priority {
    auto t = std::dynamic_pointer_cast<ThreadObject>(resolveHandle(board, call, r.handle));
    if (!t) {
      call.fail(kErrorInvalidHandle);
      return {};
    }
    return {t->cePriority};
  });
}

}  // namespace zel::board
