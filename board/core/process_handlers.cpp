// Processes: greeting, start, open, terminate, exit codes, the snapshot; and the
// clock and debug output, which are per-process services too.
#include <signal.h>
#include <sys/stat.h>

#include <cstring>

#include "cepath/path_resolver.h"
#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/core_ops.h"
#include "proto/errors.h"

namespace zel::board {

using namespace proto::errors;

// Resolves the CE path under the board's root, insists on a regular file and spawns it. A failure
// returns null with the text in message and, if the caller passed a pointer, the code in error;
// success leaves both untouched.
std::shared_ptr<Process> startProgram(Board& board, const std::string& cePath, const std::string& commandLine,
                                      uint32_t parentPid, std::string& message, uint32_t* error) {
  auto failWith = [&](uint32_t code, std::string text) -> std::shared_ptr<Process> {
    if (error) *error = code;
    message = std::move(text);
    return nullptr;
  };
  ce::ResolvedPath resolved;
  if (!ce::resolveCePath(board.root(), cePath, resolved))
    return failWith(kErrorFileNotFound, cePath + " is not a valid path");
  struct stat st;
  // A directory resolves and exists too, so the mode is checked as well.
  if (!resolved.exists || ::stat(resolved.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return failWith(kErrorFileNotFound, cePath + " is absent");
  // The device knows no execute permission: a program a device process wrote (an
  // update copied to flash) runs like one the image laid out.
  if (!(st.st_mode & S_IXUSR)) ::chmod(resolved.hostPath.c_str(), st.st_mode | S_IXUSR);
  // spawn() lets these entries replace inherited ones of the same name, so a board started with
  // its own ZEL_ROOT still passes on the right root.
  std::vector<std::string> env{"ZEL_BOARD=" + board.clientSocket(), "ZEL_ROOT=" + board.root(),
                               "ZEL_FLASH_BYTES=" + std::to_string(board.config().flashBytes)};
  auto p = board.processes().spawn(resolved.hostPath, cePath, resolved.leaf, commandLine, env);
  // spawn() leaves the cause in errno, which is read here before other calls can change it.
  if (!p) return failWith(kErrorBadExeFormat, cePath + " cannot run: " + std::strerror(errno));
  p->parentPid = parentPid;
  board.log().write("board", "started " + cePath + " (pid " + std::to_string(p->pid) + ")");
  return p;
}

// Only requests the end: ended and exitCode stay as they are until markEnded() runs, so the
// process still counts as live when this returns. error is written only when the result is false.
bool terminateProcess(Board& board, Process& process, uint32_t exitCode, uint32_t& error) {
  if (process.system) {
    error = kErrorAccessDenied;
    return false;
  }
  // Ending a process twice succeeds, but no signal goes out, since the host may have given the pid
  // to another process by now.
  if (process.ended) return true;
  // SIGKILL carries no exit code, so the requested one is stored before the process dies.
  process.announcedExitCode = exitCode;
  ::kill(static_cast<pid_t>(process.pid), SIGKILL);
  board.log().write("board", "terminated " + process.exeName + " (pid " + std::to_string(process.pid) + ")");
  return true;
}

void installProcessHandlers(Board& board) {
  namespace op = proto::core;

  // The greeting registers the caller's main thread and answers with what the client needs from
  // the board: its names, the clock offset and the flash size.
  board.handle<op::Hello>([&board](Call& call, const op::Hello::Request& r) -> op::Hello::Reply {
    call.process.thread(r.mainThread);
    return {call.process.exeName, call.process.cePath, board.clock().offsetMs(),
            static_cast<uint64_t>(board.config().flashBytes)};
  });

  board.handle<op::CreateProcess>(
      [&board](Call& call, const op::CreateProcess::Request& r) -> op::CreateProcess::Reply {
        std::string message;
        uint32_t error = 0;
        auto p = startProgram(board, r.cePath, r.commandLine, call.process.pid, message, &error);
        if (!p) {
          board.log().write("board", message);
          call.fail(error);
          return {};
        }
        // The handle lands in the caller's table and shares ownership, so the exit code stays
        // readable after the process has ended.
        return {call.process.addHandle(p), p->pid};
      });

  // find() knows system and live processes only; the pid of an ended one fails here, while handles
  // opened earlier keep working.
  board.handle<op::OpenProcess>([&board](Call& call, const op::OpenProcess::Request& r) -> op::Handle {
    auto p = board.processes().find(r.processId);
    if (!p) {
      call.fail(kErrorInvalidParameter);
      return {};
    }
    return {call.process.addHandle(p)};
  });

  board.handle<op::TerminateProcess>([&board](Call& call, const op::TerminateProcess::Request& r) {
    // A handle to another kind of object casts to null and is answered like an unknown one.
    auto p = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, r.handle));
    if (!p) return call.fail(kErrorInvalidHandle);
    uint32_t error;
    if (!terminateProcess(board, *p, r.exitCode, error)) return call.fail(error);
  });

  board.handle<op::ProcessExitCode>([&board](Call& call, const op::Handle& r) -> op::ExitCode {
    auto p = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, r.handle));
    if (!p) {
      call.fail(kErrorInvalidHandle);
      return {};
    }
    // This stays kStillActive until markEnded() sets it, even when an exit code has already been
    // announced.
    return {p->exitCode};
  });

  // Records the code but leaves the process live.
  board.handle<op::ExitingProcess>(
      [](Call& call, const op::ExitCode& r) { call.process.announcedExitCode = r.exitCode; });

  board.handle<op::Snapshot>([&board](Call&, const proto::Empty&) -> op::Snapshot::Reply {
    op::Snapshot::Reply reply;
    for (auto& p : board.processes().list(false)) {
      uint32_t threads = 0;
      // Ended threads stay in the map but are not counted: three threads of which one has ended
      // give 2. System entries report 1 whatever their map holds.
      for (auto& [tid, t] : p->threads()) threads += t->ended ? 0 : 1;
      reply.processes.push_back({p->pid, p->parentPid, p->system ? 1 : threads, p->exeName});
    }
    return reply;
  });

  board.handle<op::SetClock>([&board](Call& call, const op::ClockOffset& r) {
    // A date the runtime's own clock could never be set to is refused, not stored.
    if (!validClockOffset(r.clockOffsetMs)) return call.fail(kErrorInvalidParameter);
    board.clock().setOffsetMs(r.clockOffsetMs);
    // The request doubles as the event's payload, so processes already running learn the offset
    // that later ones get in their greeting.
    board.broadcastEvent(op::ClockChanged::id, proto::encode(r));
  });

  board.handle<op::DebugOutput>(
      [&board](Call& call, const op::DebugOutput::Request& r) { board.log().write(call.process.exeName, r.text); });
}

}  // namespace zel::board
