// Core ops: the object server (handles, waits, events, mutexes, threads, processes,
// message queues), the clock and the debug log. Fields listed in codec order;
// "-> " gives the reply's fields after the error code.
#pragma once
#include "proto/ops.h"

namespace zel::proto::core {

// Handle values with a meaning of their own in any request.
constexpr uint32_t kCurrentProcess = 0xFFFFFFFFu;  // GetCurrentProcess()
constexpr uint32_t kCurrentThread = 0xFFFFFFFEu;   // GetCurrentThread(): the requesting thread

// u32 mainThread -> str exeName, str cePath, i64 clockOffsetMs, u64 flashBytes
constexpr Op Hello = kCoreBase + 1;
// u32 handle
constexpr Op CloseHandle = kCoreBase + 2;
// u32 count, u32 handle * count, u8 waitAll, u32 timeoutMs -> u32 result (WAIT_*)
constexpr Op Wait = kCoreBase + 3;
// u8 manualReset, u8 initialState, str name ("" unnamed) -> u32 handle, u8 existed
constexpr Op CreateEvent = kCoreBase + 4;
// str name -> u32 handle
constexpr Op OpenEvent = kCoreBase + 5;
// u32 handle, u8 EventAction
constexpr Op ChangeEvent = kCoreBase + 6;
enum class EventAction : uint8_t { Set = 1, Reset = 2, Pulse = 3 };
// u8 initialOwner, str name -> u32 handle, u8 existed
constexpr Op CreateMutex = kCoreBase + 7;
// u32 handle
constexpr Op ReleaseMutex = kCoreBase + 8;

// -> u32 handle (of a thread that attaches itself next)
constexpr Op CreateThread = kCoreBase + 9;
// notice from the new thread: u32 handle (as returned to its creator)
constexpr Op AttachThread = kCoreBase + 10;
// notice: u32 exitCode (the requesting thread ends)
constexpr Op ExitThread = kCoreBase + 11;
// u32 handle -> u32 exitCode (STILL_ACTIVE while it runs)
constexpr Op ThreadExitCode = kCoreBase + 12;
// u32 handle, i32 cePriority
constexpr Op SetThreadPriority = kCoreBase + 13;
// u32 handle -> i32 cePriority
constexpr Op GetThreadPriority = kCoreBase + 14;

// str cePath, str commandLine -> u32 processHandle, u32 processId
constexpr Op CreateProcess = kCoreBase + 15;
// u32 processId -> u32 handle
constexpr Op OpenProcess = kCoreBase + 16;
// u32 handle, u32 exitCode
constexpr Op TerminateProcess = kCoreBase + 17;
// u32 handle -> u32 exitCode
constexpr Op ProcessExitCode = kCoreBase + 18;
// notice: u32 exitCode (the process is about to end)
constexpr Op ExitingProcess = kCoreBase + 19;
// -> u32 count, then per process: u32 processId, u32 parentId, u32 threads, str exeName
constexpr Op Snapshot = kCoreBase + 20;

// str name, u32 flags, u32 maxMessages, u32 maxMessage, u8 readAccess -> u32 handle, u8 existed
constexpr Op CreateQueue = kCoreBase + 21;
// u32 sourceProcessHandle, u32 queueHandle, u8 readAccess -> u32 handle
constexpr Op OpenQueue = kCoreBase + 22;
// u32 handle, u32 timeoutMs, u32 flags, bytes record -> u32 credits, u32 maxMessage
// credits: further records (of at most maxMessage bytes) this end may send with
// WriteQueueReserved; the room is kept for it, so such a write cannot fail on a full queue.
constexpr Op WriteQueue = kCoreBase + 23;
// notice: u32 handle, u32 flags, bytes record (spends one credit)
constexpr Op WriteQueueReserved = kCoreBase + 24;
// u32 handle, u32 bufferSize, u32 timeoutMs, u32 maxAhead, u8 alertsOnly
//   -> bytes record, u32 flags, u32 aheadCount, then per record: bytes record, u32 flags
// The sole reader of a queue may take up to maxAhead further waiting records along
// (read ahead, kept by the client in order); when an alert arrives behind them the
// board sends QueueAlert. alertsOnly takes an alert if one waits, else fails at once
// with ERROR_TIMEOUT.
constexpr Op ReadQueue = kCoreBase + 25;
// u32 handle -> u32 flags, u32 maxMessages, u32 maxMessage, u32 current, u32 maxSeen,
//               u16 readers, u16 writers
constexpr Op QueueInfo = kCoreBase + 26;

// i64 clockOffsetMs
constexpr Op SetClock = kCoreBase + 27;
// notice: str text
constexpr Op DebugOutput = kCoreBase + 28;

// Events (board -> client).
// To the process: i64 clockOffsetMs
constexpr Op ClockChanged = kCoreBase + 0x800;
// To the process: u32 handle (a read end that read ahead: an alert now waits)
constexpr Op QueueAlert = kCoreBase + 0x801;

}  // namespace zel::proto::core
