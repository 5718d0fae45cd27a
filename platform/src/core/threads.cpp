// Threads: host threads registered with the board, so their handles can be waited
// on and their exit codes and priorities are known to every process.
#include <time.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "ce/sync.h"
#include "core/board_call.h"
#include "core/thread_exit.h"
#include "proto/core_ops.h"
#include "proto/core_values.h"

namespace op = zel::proto::core;

namespace {
// CE priorities of the Win32 relative levels.
constexpr int kCeNormal = op::kNormalCePriority;

// Shared by the creator, the new thread and, while it is suspended, g_suspended, so it lives until
// the last of them lets go.
struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID param;
  uint32_t handle;
  std::mutex lock;
  std::condition_variable resumed;
  bool suspended;
  std::promise<DWORD> id;
};

void announceExit(DWORD code) {
  if (auto* c = ce::Connection::tryGet()) ce::tell<op::ExitThread>(*c, {code});
}

// Runs on the new host thread. The id is published before the wait for a resume, because
// CreateThread may be blocked on it even when the thread starts suspended.
void threadMain(std::shared_ptr<ThreadStart> s) {
  s->id.set_value(ce::currentThreadId());
  ce::tell<op::AttachThread>(*ce::Connection::tryGet(), {s->handle});
  {
    std::unique_lock lock(s->lock);
    // The condition is tested before sleeping as well, so an earlier resume is not missed and a
    // spurious wake goes back to sleep.
    s->resumed.wait(lock, [&] { return !s->suspended; });
  }
  DWORD code;
  // A plain return and ExitThread both end with a code to announce; an exception of another type
  // is not caught here and would end the program.
  try {
    code = s->start(s->param);
  } catch (const ce::ThreadExit& e) {
    code = e.code;
  }
  announceExit(code);
  if (auto* c = ce::Connection::tryGet()) c->forgetThread();
}

std::mutex g_suspendedLock;
std::vector<std::shared_ptr<ThreadStart>> g_suspended;

BOOL setCePriority(HANDLE thread, int priority) {
  return ce::askBoard<op::SetThreadPriority>({ce::handleToWire(thread), priority}) ? TRUE : FALSE;
}
}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = ce::askBoard<op::CreateThread>({});
  if (!r) return nullptr;
  auto s = std::make_shared<ThreadStart>();
  s->start = start;
  s->param = param;
  s->handle = r->handle;
  s->suspended = (flags & CREATE_SUSPENDED) != 0;
  // Listed before the thread starts, so ResumeThread can find the entry as soon as the caller has
  // the handle.
  if (s->suspended) {
    std::lock_guard g(g_suspendedLock);
    g_suspended.push_back(s);
  }
  auto id = s->id.get_future();
  std::thread(threadMain, s).detach();
  // The host id is what the board and other threads know the thread by.
  if (threadId) *threadId = id.get();
  return ce::handleFromWire(s->handle);
}

// Relies on the exception reaching the thread's entry: a noexcept function on the way would end
// the program, and a catch-all that does not rethrow would keep the thread running.
[[noreturn]] void ExitThread(DWORD exitCode) { throw ce::ThreadExit{exitCode}; }

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto r = ce::askBoard<op::ThreadExitCode>({ce::handleToWire(thread)});
  if (!r) return FALSE;
  if (exitCode) *exitCode = r->exitCode;
  return TRUE;
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
DWORD GetCurrentThreadId() { return ce::currentThreadId(); }

// Taking the entry off the list makes a resume count once: the first call returns 1, the earlier
// suspend count, and a second finds nothing and returns 0.
DWORD ResumeThread(HANDLE thread) {
  uint32_t wire = ce::handleToWire(thread);
  std::shared_ptr<ThreadStart> s;
  {
    std::lock_guard g(g_suspendedLock);
    for (auto it = g_suspended.begin(); it != g_suspended.end(); ++it) {
      if ((*it)->handle == wire) {
        s = *it;
        g_suspended.erase(it);
        break;
      }
    }
  }
  if (!s) return 0;  // was not suspended
  {
    // The flag changes under the lock the waiter tests it with; otherwise the notify could fall
    // between its test and its sleep and be lost.
    std::lock_guard g(s->lock);
    s->suspended = false;
  }
  s->resumed.notify_all();
  return 1;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  bool known = priority == THREAD_PRIORITY_TIME_CRITICAL || priority == THREAD_PRIORITY_IDLE ||
               (priority >= THREAD_PRIORITY_ABOVE_IDLE && priority <= THREAD_PRIORITY_HIGHEST);
  if (!known) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A lower CE number is more urgent, so the relative level is subtracted: were normal 251, level
  // 1 would give 250 and level -1 would give 252.
  int ce = priority == THREAD_PRIORITY_TIME_CRITICAL ? 248
           : priority == THREAD_PRIORITY_IDLE        ? 255
                                                     : kCeNormal - priority;
  return setCePriority(thread, ce);
}

int GetThreadPriority(HANDLE thread) {
  int ce = CeGetThreadPriority(thread);
  // A failed query gives -1 and must be sorted out first, or the next test would report it as time
  // critical.
  if (ce < 0) return 0x7FFFFFFF;  // THREAD_PRIORITY_ERROR_RETURN
  if (ce <= 248) return THREAD_PRIORITY_TIME_CRITICAL;
  if (ce >= 255) return THREAD_PRIORITY_IDLE;
  return kCeNormal - ce;
}

BOOL CeSetThreadPriority(HANDLE thread, int priority) { return setCePriority(thread, priority); }

int CeGetThreadPriority(HANDLE thread) {
  auto r = ce::askBoard<op::GetThreadPriority>({ce::handleToWire(thread)});
  return r ? r->cePriority : -1;
}

void Sleep(DWORD ms) {
  // As a plain count INFINITE would run out after about 49.7 days, so it gets a loop that does not
  // return.
  if (ms == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Cut to 32 bits, so the count wraps to 0 about every 49.7 days; 3 s and 250000000 ns give 3250.
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}
