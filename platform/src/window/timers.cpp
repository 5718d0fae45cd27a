// Per-window timers: they run on the thread that owns the window.
#include <atomic>

#include "ce/errors.h"
#include "window/local_window.h"
#include "window/thread_queue.h"

using namespace ce::win;

namespace {
// Ids of thread timers (no window) are handed out here, away from the small ids programs use.
std::atomic<UINT_PTR> nextThreadTimer{0x7F00};
}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (!hwnd) {
    UINT_PTR own = nextThreadTimer++;
    ThreadQueue::current()->setTimer(nullptr, own, elapseMs, proc);
    return own;
  }
  auto w = localWindow(hwnd);
  auto queue = w ? ThreadQueue::of(w->tid) : nullptr;
  if (!queue) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Setting a running id again restarts it with the new period.
  queue->setTimer(hwnd, id, elapseMs, proc);
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> queue;
  if (!hwnd)
    queue = ThreadQueue::current();
  else if (auto w = localWindow(hwnd))
    queue = ThreadQueue::of(w->tid);
  if (!queue || !queue->killTimer(hwnd, id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
