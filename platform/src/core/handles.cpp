// CloseHandle and the waits, for board handles and process-local ones alike.
#include "base/local_handle.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "core/board_call.h"
#include "core/queue_credits.h"
#include "core/queue_read_ahead.h"
#include "proto/core_ops.h"

namespace ce {

uint32_t handleToWire(HANDLE h) {
  if (h == GetCurrentProcess()) return zel::proto::core::kCurrentProcess;
  if (h == GetCurrentThread()) return zel::proto::core::kCurrentThread;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
}

HANDLE handleFromWire(uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }

namespace {
// Board handles are small positive numbers below the local tag bit.
bool plausibleBoardHandle(HANDLE h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  return h == GetCurrentProcess() || h == GetCurrentThread() || (v != 0 && v < kLocalHandleTag);
}
}  // namespace

}  // namespace ce

BOOL CloseHandle(HANDLE h) {
  if (ce::isLocalHandle(h)) return ce::closeLocal(h);
  auto v = reinterpret_cast<uintptr_t>(h);
  if (v == 0 || v >= ce::kLocalHandleTag) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ce::forgetQueueCredits(h);
  ce::forgetReadAhead(h);
  return ce::askBoard<zel::proto::core::CloseHandle>({ce::handleToWire(h)}) ? TRUE : FALSE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  zel::proto::core::Wait::Request request{{}, waitAll != FALSE, timeoutMs};
  for (DWORD i = 0; i < count; ++i) {
    if (!ce::plausibleBoardHandle(handles[i])) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    request.handles.push_back(ce::handleToWire(handles[i]));
    // A read end is signalled while records pushed to it are not taken: the board must
    // know of every one taken.
    ce::acknowledgeTaken(handles[i]);
  }
  auto r = ce::askBoard<zel::proto::core::Wait>(request);
  return r ? r->result : WAIT_FAILED;
}

DWORD WaitForSingleObject(HANDLE h, DWORD timeoutMs) { return WaitForMultipleObjects(1, &h, FALSE, timeoutMs); }
