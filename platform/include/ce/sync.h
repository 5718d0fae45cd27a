// Handles, waiting, events, mutexes, critical sections and threads.
// Events, mutexes, threads and processes are board objects: named ones are
// system-wide across the processes of one board.
#pragma once
#include "ce/types.h"

// Covers waiting, signalling, locking and threads. Events, mutexes, threads and processes share
// the HANDLE type and the two wait calls, while critical sections have their own type and calls
// and cannot be waited on with a timeout.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
// Equals 259, so a thread or process that ends with exit code 259 looks as if it still runs; wait
// on the handle to be certain.
#define STILL_ACTIVE 0x00000103u

BOOL CloseHandle(HANDLE h);
DWORD WaitForSingleObject(HANDLE h, DWORD timeoutMs);
// With waitAll FALSE the result is WAIT_OBJECT_0 plus the index of the signalled handle, so the
// order of the array decides how to read it.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCTSTR name);
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCTSTR name);
BOOL SetEvent(HANDLE h);
BOOL ResetEvent(HANDLE h);
BOOL PulseEvent(HANDLE h);
#define EVENT_ALL_ACCESS 0x1F0003u
#define EVENT_MODIFY_STATE 0x0002u
#define SYNCHRONIZE 0x00100000u

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCTSTR name);
BOOL ReleaseMutex(HANDLE h);

// Critical sections are process-local and recursive.
typedef struct _CRITICAL_SECTION {
  // Empty until InitializeCriticalSection, which must come before the first Enter;
  // DeleteCriticalSection comes last, when no thread uses the section.
  void* impl;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);

// Threads.
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);
#define CREATE_SUSPENDED 0x00000004u
HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, DWORD stackSize, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId);
[[noreturn]] void ExitThread(DWORD exitCode);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD ResumeThread(HANDLE thread);

#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_BELOW_NORMAL -1
#define THREAD_PRIORITY_LOWEST -2
#define THREAD_PRIORITY_ABOVE_IDLE -3
#define THREAD_PRIORITY_IDLE -15
// Win32-style relative priorities.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// CE absolute priorities 0 (highest) .. 255; 251 is normal.
BOOL CeSetThreadPriority(HANDLE thread, int priority);
int CeGetThreadPriority(HANDLE thread);

void Sleep(DWORD ms);
// The 32-bit millisecond count wraps after about 49.7 days. Subtract as DWORD rather than
// comparing times: 0x00000010 - 0xFFFFFFF0 is 0x20, a correct 32 ms across the wrap.
DWORD GetTickCount();
