// The core's own request handlers and the steps they share with the control verbs.
#pragma once
#include <memory>
#include <string>

#include "core/call.h"
#include "core/process.h"

namespace zel::board {

class Board;

void installCoreHandlers(Board& board);
void installSyncHandlers(Board& board);
void installThreadHandlers(Board& board);
void installProcessHandlers(Board& board);
void installQueueHandlers(Board& board);
void installControlVerbs(Board& board);
void installQueueControlVerbs(Board& board);

// The object a handle of the calling process names (the current-process and
// current-thread values included), or null.
std::shared_ptr<Object> resolveHandle(Board& board, Call& call, uint32_t handle);

// Starts the program at a CE path as a child of the board. Null with a Win32 error
// code in `error` and a message in `message` when it cannot.
std::shared_ptr<Process> startProgram(Board& board, const std::string& cePath, const std::string& commandLine,
                                      uint32_t parentPid, std::string& message, uint32_t* error = nullptr);

// Ends a process as TerminateProcess does. False with a Win32 error when refused.
bool terminateProcess(Board& board, Process& process, uint32_t exitCode, uint32_t& error);

// A thread ended: its mutexes are abandoned and its waiters woken.
void threadGone(Board& board, Process& process, ThreadObject& thread);

}  // namespace zel::board
