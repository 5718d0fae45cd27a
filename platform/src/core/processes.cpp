// Processes: started, opened and ended through the board, which spawns them so they
// get its environment.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "ce/process.h"
#include "ce/sync.h"
#include "core/board_call.h"
#include "proto/core_ops.h"

namespace op = zel::proto::core;

// Turns process calls into board requests, converting handles to and from their wire form.
// Creation needs an application name, while a missing command line is sent as empty text and the
// unnamed parameters are ignored. The current process's id, handle and module path are answered
// without a request of their own.
BOOL CreateProcess(LPCTSTR applicationName, LPTSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                   DWORD, LPVOID, LPCTSTR, LPSTARTUPINFO, LPPROCESS_INFORMATION info) {
  if (!applicationName || !*applicationName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto r = ce::askBoard<op::CreateProcess>({applicationName, commandLine ? commandLine : ""});
  if (!r) return FALSE;
  uint32_t handle = r->processHandle;
  uint32_t pid = r->processId;
  if (info) {
    info->hProcess = ce::handleFromWire(handle);
    info->hThread = nullptr;  // the new program's threads belong to it alone
    info->dwProcessId = pid;
    info->dwThreadId = 0;
  } else {
    // A caller that passes no info never sees the handle, so it is closed here instead of staying
    // open.
    CloseHandle(ce::handleFromWire(handle));
  }
  return TRUE;
}

[[noreturn]] void ExitProcess(UINT exitCode) {
  if (auto* c = ce::Connection::tryGet()) ce::ask<op::ExitingProcess>(*c, {exitCode});
  // _exit skips exit handlers and the stdio flush, so buffered output has to be written here. Only
  // the low eight bits of the code remain: 300 ends as 44.
  std::fflush(nullptr);
  ::_exit(static_cast<int>(exitCode & 0xFF));
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  auto r = ce::askBoard<op::OpenProcess>({processId});
  return r ? ce::handleFromWire(r->handle) : nullptr;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  return ce::askBoard<op::TerminateProcess>({ce::handleToWire(process), exitCode}) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto r = ce::askBoard<op::ProcessExitCode>({ce::handleToWire(process)});
  if (!r) return FALSE;
  if (exitCode) *exitCode = r->exitCode;
  return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

DWORD GetModuleFileName(HMODULE, LPTSTR fileName, DWORD size) {
  auto* c = ce::Connection::get();
  if (!c) return 0;
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string& path = c->cePath();
  // One place is kept for the terminator: a path of 10 characters with size 8 copies 7 and returns
  // 8 with an error, while a path of 7 fits and returns 7.
  size_t n = std::min<size_t>(path.size(), size - 1);
  std::memcpy(fileName, path.data(), n);
  fileName[n] = '\0';
  if (n < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(n);
}
