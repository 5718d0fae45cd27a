// Core ops: the object server (handles, waits, events, mutexes, threads, processes,
// message queues), the clock and the debug log (see schema.h for the form).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "proto/ops.h"
#include "proto/schema.h"

namespace zel::proto::core {

// Handle values with a meaning of their own in any request.
constexpr uint32_t kCurrentProcess = 0xFFFFFFFFu;  // GetCurrentProcess()
constexpr uint32_t kCurrentThread = 0xFFFFFFFEu;   // GetCurrentThread(): the requesting thread

struct Handle {
  uint32_t handle = 0;
  ZEL_FIELDS(handle)
};
struct ExitCode {
  uint32_t exitCode = 0;
  ZEL_FIELDS(exitCode)
};
// A named object made or, when the name was taken by one of its kind, opened.
struct Created {
  uint32_t handle = 0;
  bool existed = false;
  ZEL_FIELDS(handle, existed)
};

struct Hello {
  static constexpr Op id = kCoreBase + 1;
  static constexpr const char* name = "core.Hello";
  struct Request {
    uint32_t mainThread = 0;
    ZEL_FIELDS(mainThread)
  };
  struct Reply {
    std::string exeName;
    std::string cePath;
    int64_t clockOffsetMs = 0;
    uint64_t flashBytes = 0;
    ZEL_FIELDS(exeName, cePath, clockOffsetMs, flashBytes)
  };
};

struct CloseHandle {
  static constexpr Op id = kCoreBase + 2;
  static constexpr const char* name = "core.CloseHandle";
  using Request = Handle;
  using Reply = Empty;
};

// 1 to 64 handles; the result is a WAIT_* value.
struct Wait {
  static constexpr Op id = kCoreBase + 3;
  static constexpr const char* name = "core.Wait";
  struct Request {
    std::vector<uint32_t> handles;
    bool waitAll = false;
    uint32_t timeoutMs = 0;
    ZEL_FIELDS(handles, waitAll, timeoutMs)
  };
  struct Reply {
    uint32_t result = 0;
    ZEL_FIELDS(result)
  };
};

// An empty name makes an unnamed event.
struct CreateEvent {
  static constexpr Op id = kCoreBase + 4;
  static constexpr const char* name = "core.CreateEvent";
  struct Request {
    bool manualReset = false;
    bool initialState = false;
    std::string name;
    ZEL_FIELDS(manualReset, initialState, name)
  };
  using Reply = Created;
};

struct Name {
  std::string name;
  ZEL_FIELDS(name)
};

struct OpenEvent {
  static constexpr Op id = kCoreBase + 5;
  static constexpr const char* name = "core.OpenEvent";
  using Request = Name;
  using Reply = Handle;
};

enum class EventAction : uint8_t { Set = 1, Reset = 2, Pulse = 3 };

struct ChangeEvent {
  static constexpr Op id = kCoreBase + 6;
  static constexpr const char* name = "core.ChangeEvent";
  struct Request {
    uint32_t handle = 0;
    EventAction action = EventAction::Set;
    ZEL_FIELDS(handle, action)
  };
  using Reply = Empty;
};

struct CreateMutex {
  static constexpr Op id = kCoreBase + 7;
  static constexpr const char* name = "core.CreateMutex";
  struct Request {
    bool initialOwner = false;
    std::string name;
    ZEL_FIELDS(initialOwner, name)
  };
  using Reply = Created;
};

struct ReleaseMutex {
  static constexpr Op id = kCoreBase + 8;
  static constexpr const char* name = "core.ReleaseMutex";
  using Request = Handle;
  using Reply = Empty;
};

// The handle of a thread that attaches itself next.
struct CreateThread {
  static constexpr Op id = kCoreBase + 9;
  static constexpr const char* name = "core.CreateThread";
  using Request = Empty;
  using Reply = Handle;
};

// From the new thread, with the handle its creator got.
struct AttachThread {
  static constexpr Op id = kCoreBase + 10;
  static constexpr const char* name = "core.AttachThread";
  using Request = Handle;
  using Reply = NoReply;
};

// The requesting thread ends.
struct ExitThread {
  static constexpr Op id = kCoreBase + 11;
  static constexpr const char* name = "core.ExitThread";
  using Request = ExitCode;
  using Reply = NoReply;
};

// STILL_ACTIVE while the thread runs.
struct ThreadExitCode {
  static constexpr Op id = kCoreBase + 12;
  static constexpr const char* name = "core.ThreadExitCode";
  using Request = Handle;
  using Reply = ExitCode;
};

struct Priority {
  int32_t cePriority = 0;
  ZEL_FIELDS(cePriority)
};

struct SetThreadPriority {
  static constexpr Op id = kCoreBase + 13;
  static constexpr const char* name = "core.SetThreadPriority";
  struct Request {
    uint32_t handle = 0;
    int32_t cePriority = 0;
    ZEL_FIELDS(handle, cePriority)
  };
  using Reply = Empty;
};

struct GetThreadPriority {
  static constexpr Op id = kCoreBase + 14;
  static constexpr const char* name = "core.GetThreadPriority";
  using Request = Handle;
  using Reply = Priority;
};

struct CreateProcess {
  static constexpr Op id = kCoreBase + 15;
  static constexpr const char* name = "core.CreateProcess";
  struct Request {
    std::string cePath;
    std::string commandLine;
    ZEL_FIELDS(cePath, commandLine)
  };
  struct Reply {
    uint32_t processHandle = 0;
    uint32_t processId = 0;
    ZEL_FIELDS(processHandle, processId)
  };
};

struct OpenProcess {
  static constexpr Op id = kCoreBase + 16;
  static constexpr const char* name = "core.OpenProcess";
  struct Request {
    uint32_t processId = 0;
    ZEL_FIELDS(processId)
  };
  using Reply = Handle;
};

struct TerminateProcess {
  static constexpr Op id = kCoreBase + 17;
  static constexpr const char* name = "core.TerminateProcess";
  struct Request {
    uint32_t handle = 0;
    uint32_t exitCode = 0;
    ZEL_FIELDS(handle, exitCode)
  };
  using Reply = Empty;
};

struct ProcessExitCode {
  static constexpr Op id = kCoreBase + 18;
  static constexpr const char* name = "core.ProcessExitCode";
  using Request = Handle;
  using Reply = ExitCode;
};

// The process is about to end; answered, so that the board has it before the exit.
struct ExitingProcess {
  static constexpr Op id = kCoreBase + 19;
  static constexpr const char* name = "core.ExitingProcess";
  using Request = ExitCode;
  using Reply = Empty;
};

struct ProcessEntry {
  uint32_t processId = 0;
  uint32_t parentId = 0;
  uint32_t threads = 0;
  std::string exeName;
  ZEL_FIELDS(processId, parentId, threads, exeName)
};

struct Snapshot {
  static constexpr Op id = kCoreBase + 20;
  static constexpr const char* name = "core.Snapshot";
  using Request = Empty;
  struct Reply {
    std::vector<ProcessEntry> processes;
    ZEL_FIELDS(processes)
  };
};

struct CreateQueue {
  static constexpr Op id = kCoreBase + 21;
  static constexpr const char* name = "core.CreateQueue";
  struct Request {
    std::string name;
    uint32_t flags = 0;
    uint32_t maxMessages = 0;
    uint32_t maxMessage = 0;
    bool readAccess = false;
    ZEL_FIELDS(name, flags, maxMessages, maxMessage, readAccess)
  };
  using Reply = Created;
};

struct OpenQueue {
  static constexpr Op id = kCoreBase + 22;
  static constexpr const char* name = "core.OpenQueue";
  struct Request {
    uint32_t sourceProcessHandle = 0;
    uint32_t queueHandle = 0;
    bool readAccess = false;
    ZEL_FIELDS(sourceProcessHandle, queueHandle, readAccess)
  };
  using Reply = Handle;
};

// credits: further records (of at most maxMessage bytes) this end may send with
// WriteQueueReserved; the room is kept for it, so such a write cannot fail on a full queue.
struct WriteQueue {
  static constexpr Op id = kCoreBase + 23;
  static constexpr const char* name = "core.WriteQueue";
  struct Request {
    uint32_t handle = 0;
    uint32_t timeoutMs = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> record;
    ZEL_FIELDS(handle, timeoutMs, flags, record)
  };
  struct Reply {
    uint32_t credits = 0;
    uint32_t maxMessage = 0;
    ZEL_FIELDS(credits, maxMessage)
  };
};

// Spends one credit.
struct WriteQueueReserved {
  static constexpr Op id = kCoreBase + 24;
  static constexpr const char* name = "core.WriteQueueReserved";
  struct Request {
    uint32_t handle = 0;
    uint32_t flags = 0;
    std::vector<uint8_t> record;
    ZEL_FIELDS(handle, flags, record)
  };
  using Reply = NoReply;
};

struct QueueRecord {
  std::vector<uint8_t> record;
  uint32_t flags = 0;
  ZEL_FIELDS(record, flags)
};

// stand: the caller would have the board push this end's records to it (QueuePushed)
// from now on. Granted only to a queue's sole reader: the reply then has standing set
// and no record, and the board keeps pushing until it sends QueueStandEnded. Pushed
// records the reader has not acknowledged (QueueTaken) never exceed kQueuePushWindow;
// when an alert arrives while that window is full the board sends QueueAlert.
// alertsOnly takes an alert if one waits, else fails at once with ERROR_TIMEOUT.
struct ReadQueue {
  static constexpr Op id = kCoreBase + 25;
  static constexpr const char* name = "core.ReadQueue";
  struct Request {
    uint32_t handle = 0;
    uint32_t bufferSize = 0;
    uint32_t timeoutMs = 0;
    bool stand = false;
    bool alertsOnly = false;
    ZEL_FIELDS(handle, bufferSize, timeoutMs, stand, alertsOnly)
  };
  struct Reply {
    std::vector<uint8_t> record;
    uint32_t flags = 0;
    bool standing = false;
    ZEL_FIELDS(record, flags, standing)
  };
};

// count: records pushed to the end that its reader has taken, so the board may push
// as many more.
struct QueueTaken {
  static constexpr Op id = kCoreBase + 29;
  static constexpr const char* name = "core.QueueTaken";
  struct Request {
    uint32_t handle = 0;
    uint32_t count = 0;
    ZEL_FIELDS(handle, count)
  };
  using Reply = NoReply;
};

struct QueueInfo {
  static constexpr Op id = kCoreBase + 26;
  static constexpr const char* name = "core.QueueInfo";
  using Request = Handle;
  struct Reply {
    uint32_t flags = 0;
    uint32_t maxMessages = 0;
    uint32_t maxMessage = 0;
    uint32_t current = 0;
    uint32_t maxSeen = 0;
    uint16_t readers = 0;
    uint16_t writers = 0;
    ZEL_FIELDS(flags, maxMessages, maxMessage, current, maxSeen, readers, writers)
  };
};

struct ClockOffset {
  int64_t clockOffsetMs = 0;
  ZEL_FIELDS(clockOffsetMs)
};

struct SetClock {
  static constexpr Op id = kCoreBase + 27;
  static constexpr const char* name = "core.SetClock";
  using Request = ClockOffset;
  using Reply = Empty;
};

struct DebugOutput {
  static constexpr Op id = kCoreBase + 28;
  static constexpr const char* name = "core.DebugOutput";
  struct Request {
    std::string text;
    ZEL_FIELDS(text)
  };
  using Reply = NoReply;
};

// Events, to the process (thread 0).
struct ClockChanged {
  static constexpr Op id = kCoreBase + 0x800;
  static constexpr const char* name = "core.ClockChanged";
  using Payload = ClockOffset;
};

// A standing read end whose push window is full: an alert waits on the board.
struct QueueAlert {
  static constexpr Op id = kCoreBase + 0x801;
  static constexpr const char* name = "core.QueueAlert";
  using Payload = Handle;
};

// Records of a standing read end, in read order.
struct QueuePushed {
  static constexpr Op id = kCoreBase + 0x802;
  static constexpr const char* name = "core.QueuePushed";
  struct Payload {
    uint32_t handle = 0;
    std::vector<QueueRecord> records;
    ZEL_FIELDS(handle, records)
  };
};

// The end stands no longer (its queue got a second reader): reads ask the board again.
struct QueueStandEnded {
  static constexpr Op id = kCoreBase + 0x803;
  static constexpr const char* name = "core.QueueStandEnded";
  using Payload = Handle;
};

using Ops = OpList<Hello, CloseHandle, Wait, CreateEvent, OpenEvent, ChangeEvent, CreateMutex, ReleaseMutex,
                   CreateThread, AttachThread, ExitThread, ThreadExitCode, SetThreadPriority, GetThreadPriority,
                   CreateProcess, OpenProcess, TerminateProcess, ProcessExitCode, ExitingProcess, Snapshot, CreateQueue,
                   OpenQueue, WriteQueue, WriteQueueReserved, ReadQueue, QueueTaken, QueueInfo, SetClock, DebugOutput>;
using Events = OpList<ClockChanged, QueueAlert, QueuePushed, QueueStandEnded>;

}  // namespace zel::proto::core
