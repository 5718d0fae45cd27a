// Processes: greeting, start, open, terminate, exit codes, the snapshot; and the
// clock and debug output, which are per-process services too.
#include <signal.h>
#include <sys/stat.h>

#include <cstring>

#include "core/board.h"
#include "core/win32_errors.h"
#include "core/core_handlers.h"
#include "files/path_resolver.h"
#include "proto/core_ops.h"

namespace zel::board {

std::shared_ptr<Process> startProgram(Board& board, const std::string& cePath, const std::string& commandLine,
                                      uint32_t parentPid, std::string& message, uint32_t* error) {
  auto failWith = [&](uint32_t code, std::string text) -> std::shared_ptr<Process> {
    if (error) *error = code;
    message = std::move(text);
    return nullptr;
  };
  ce::ResolvedPath resolved;
  if (!ce::resolveCePath(board.root(), cePath, resolved)) return failWith(kErrorFileNotFound, cePath + " is not a valid path");
  struct stat st;
  if (!resolved.exists || ::stat(resolved.hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return failWith(kErrorFileNotFound, cePath + " is absent");
  // The device knows no execute permission: a program a device process wrote (an
  // update copied to flash) runs like one the image laid out.
  if (!(st.st_mode & S_IXUSR)) ::chmod(resolved.hostPath.c_str(), st.st_mode | S_IXUSR);
  std::vector<std::string> env{"ZEL_BOARD=" + board.clientSocket(), "ZEL_ROOT=" + board.root(),
                               "ZEL_FLASH_BYTES=" + std::to_string(board.config().flashBytes)};
  auto p = board.processes().spawn(resolved.hostPath, cePath, resolved.leaf, commandLine, env);
  if (!p) return failWith(kErrorBadExeFormat, cePath + " cannot run: " + std::strerror(errno));
  p->parentPid = parentPid;
  board.log().write("board", "started " + cePath + " (pid " + std::to_string(p->pid) + ")");
  return p;
}

bool terminateProcess(Board& board, Process& process, uint32_t exitCode, uint32_t& error) {
  if (process.system) {
    error = kErrorAccessDenied;
    return false;
  }
  if (process.ended) return true;
  process.announcedExitCode = exitCode;
  ::kill(static_cast<pid_t>(process.pid), SIGKILL);
  board.log().write("board", "terminated " + process.exeName + " (pid " + std::to_string(process.pid) + ")");
  return true;
}

void installProcessHandlers(Board& board) {
  namespace op = proto::core;

  board.registerHandler(op::Hello, [&board](Call& call) {
    uint32_t mainThread = call.in.u32();
    if (!call.valid()) return;
    call.process.thread(mainThread);
    proto::Writer w = proto::replyPayload(0);
    w.str(call.process.exeName).str(call.process.cePath).i64(board.clock().offsetMs()).u64(board.config().flashBytes);
    call.reply(w);
  });

  board.registerHandler(op::CreateProcess, [&board](Call& call) {
    std::string cePath = call.in.str();
    std::string commandLine = call.in.str();
    if (!call.valid()) return;
    std::string message;
    uint32_t error = 0;
    auto p = startProgram(board, cePath, commandLine, call.process.pid, message, &error);
    if (!p) {
      board.log().write("board", message);
      return call.fail(error);
    }
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(p)).u32(p->pid);
    call.reply(w);
  });

  board.registerHandler(op::OpenProcess, [&board](Call& call) {
    uint32_t pid = call.in.u32();
    if (!call.valid()) return;
    auto p = board.processes().find(pid);
    if (!p) return call.fail(kErrorInvalidParameter);
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(p));
    call.reply(w);
  });

  board.registerHandler(op::TerminateProcess, [&board](Call& call) {
    uint32_t h = call.in.u32();
    uint32_t code = call.in.u32();
    if (!call.valid()) return;
    auto p = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, h));
    if (!p) return call.fail(kErrorInvalidHandle);
    uint32_t error;
    if (!terminateProcess(board, *p, code, error)) return call.fail(error);
    call.succeed();
  });

  board.registerHandler(op::ProcessExitCode, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto p = std::dynamic_pointer_cast<Process>(resolveHandle(board, call, h));
    if (!p) return call.fail(kErrorInvalidHandle);
    proto::Writer w = proto::replyPayload(0);
    w.u32(p->exitCode);
    call.reply(w);
  });

  board.registerHandler(op::ExitingProcess, [&board](Call& call) {
    uint32_t code = call.in.u32();
    if (!call.valid()) return;
    call.process.announcedExitCode = code;
  });

  board.registerHandler(op::Snapshot, [&board](Call& call) {
    if (!call.valid()) return;
    auto all = board.processes().list(false);
    proto::Writer w = proto::replyPayload(0);
    w.u32(static_cast<uint32_t>(all.size()));
    for (auto& p : all) {
      uint32_t threads = 0;
      for (auto& [tid, t] : p->threads()) threads += t->ended ? 0 : 1;
      w.u32(p->pid).u32(p->parentPid).u32(p->system ? 1 : threads).str(p->exeName);
    }
    call.reply(w);
  });

  board.registerHandler(op::SetClock, [&board](Call& call) {
    int64_t offset = call.in.i64();
    if (!call.valid()) return;
    // A date the runtime's own clock could never be set to is refused, not stored.
    if (!validClockOffset(offset)) return call.fail(kErrorInvalidParameter);
    board.clock().setOffsetMs(offset);
    proto::Writer event;
    event.i64(offset);
    board.broadcastEvent(op::ClockChanged, event);
    call.succeed();
  });

  board.registerHandler(op::DebugOutput, [&board](Call& call) {
    std::string text = call.in.str();
    if (!call.valid()) return;
    board.log().write(call.process.exeName, text);
  });
}

}  // namespace zel::board
