/*
 * Waits in short slices and lets messages sent by other threads run between them.
 */
#include "linkmsg/sent_wait.h"

#include "ce/sync.h"
#include "ce/system.h"
#include "ce/window.h"

namespace {
// How often the wait looks at the sent messages.
constexpr DWORD SLICE_MS = 10;
}  // namespace

DWORD WaitHandlingSentMessages(HANDLE object, DWORD timeoutMs) {
  const DWORD started = GetTickCount();
  for (;;) {
    const DWORD result = WaitForSingleObject(object, SLICE_MS);
    if (result != WAIT_TIMEOUT) return result;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (timeoutMs != INFINITE && GetTickCount() - started >= timeoutMs) return WAIT_TIMEOUT;
    MSG pending;
    // Peeking runs the pending sent messages; PM_NOREMOVE leaves posted ones for the thread's own
    // loop.
    PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE);
  }
}
