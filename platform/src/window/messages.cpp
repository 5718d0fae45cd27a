// Posting, sending, retrieving and dispatching window messages.
#include <atomic>
#include <utility>

#include "ce/errors.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "window/cursor_state.h"
#include "window/dispatch.h"
#include "window/inbound.h"
#include "window/local_window.h"
#include "window/window_server.h"

namespace ce::win {

namespace {
// Set for the length of one WM_PAINT procedure call, not for what it sends on.
thread_local HWND t_painting = nullptr;
}  // namespace

HWND paintingWindow() { return t_painting; }

// Saves the sender and the painting window, sets them for this call and puts the old ones back,
// because a procedure can send or dispatch further messages and so come through here again on the
// same thread.
std::optional<LRESULT> callProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, SenderContext sender) {
  auto w = localWindow(hwnd);
  if (!w) return std::nullopt;
  WNDPROC proc;
  {
    // Only the pointer is read under the lock. The procedure runs without it, since it may call
    // functions that take the same non-recursive mutex.
    std::lock_guard lock(WindowRegistry::instance().mutex());
    proc = w->proc;
  }
  if (!proc) return std::nullopt;
  auto queue = ThreadQueue::current();
  SenderContext previous = queue->exchangeSender(sender);
  // Any message other than WM_PAINT clears the mark, so a message handled inside a paint does not
  // count as painting; the outer window is restored afterwards.
  HWND painting = std::exchange(t_painting, msg == WM_PAINT ? hwnd : nullptr);
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  t_painting = painting;
  queue->exchangeSender(previous);
  return r;
}

std::optional<LRESULT> handleSent(const SentMessage& m) {
  // The true is what InSendMessage reports while the procedure runs.
  return callProcedure(m.hwnd, m.msg, m.wParam, m.lParam, {m.senderPid, true});
}

bool deliverPosted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD senderPid) {
  auto w = localWindow(hwnd);
  auto queue = w ? ThreadQueue::of(w->tid) : nullptr;
  if (!queue) return false;
  if (msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONDBLCLK) {
    // Runs on the connection's reader thread too: only local state, no board call.
    POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    // Turns client coordinates into screen coordinates by adding the origin of the window and of
    // each parent, as long as the window is a child. Touch (5,5) in a child at (10,20) of a
    // top-level window at (100,50) gives (15,25), then (115,75). The lock is taken anew in each
    // round because localWindow needs it for the next step.
    for (auto at = w; at; at = (at->style & WS_CHILD) ? localWindow(at->parent) : nullptr) {
      std::lock_guard lock(WindowRegistry::instance().mutex());
      p.x += at->rect.left;
      p.y += at->rect.top;
    }
    noteTouch(p);
  }
  queue->post({MSG{hwnd, msg, wParam, lParam, GetTickCount(), {}}, senderPid});
  return true;
}

bool deliverSent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD senderPid,
                 std::function<void(std::optional<LRESULT>)> reply) {
  auto w = localWindow(hwnd);
  auto queue = w ? ThreadQueue::of(w->tid) : nullptr;
  if (!queue) {
    // The reply must run on this path too, or the sender would wait for an answer that never
    // comes.
    reply(std::nullopt);
    return false;
  }
  auto m = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam, senderPid, std::move(reply)});
  return queue->deliverSent(std::move(m));
}

void setHasVisiblePart(HWND hwnd, bool visible) {
  auto w = localWindow(hwnd);
  if (!w) return;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    // Repeated news changes nothing; without this check it would invalidate the whole window
    // again.
    if (w->hasVisiblePart == visible) return;
    w->hasVisiblePart = visible;
    if (visible) {
      // The update area is in client coordinates, so only the size is taken: a window at
      // (10,20)-(110,70) gets (0,0)-(100,50).
      w->update = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
      w->needsPaint = true;
      w->erase = true;
      w->parked = false;
    }
  }
  // Woken after the lock is released, so the thread does not run straight into a mutex still held
  // here.
  if (auto queue = ThreadQueue::of(w->tid)) queue->wake();
}

}  // namespace ce::win

using namespace ce::win;

// A null window posts to the calling thread's own queue. Otherwise this process's windows are
// tried first and the board is asked only for windows that are not local.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) {
    ThreadQueue::current()->post({MSG{nullptr, msg, wParam, lParam, GetTickCount(), {}}, GetCurrentProcessId()});
    return TRUE;
  }
  if (deliverPosted(hwnd, msg, wParam, lParam, GetCurrentProcessId())) return TRUE;
  // A window that is local at this point has no queue to take the message, so the board is not
  // asked about it.
  if (localWindow(hwnd) || !server() || !server()->post(hwnd, msg, wParam, lParam)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto queue = ThreadQueue::of(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  queue->post({MSG{nullptr, msg, wParam, lParam, GetTickCount(), {}}, GetCurrentProcessId()});
  return TRUE;
}

void PostQuitMessage(int exitCode) { ThreadQueue::current()->postQuit(exitCode); }

// Takes one of three ways: through the board for a window that is not local, a direct call for a
// window of this thread, or delivery to another thread's queue and a wait for its reply.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = localWindow(hwnd);
  if (!w) {
    if (!server()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // The board wakes this thread for messages sent to its own windows meanwhile.
    return server()->send(hwnd, msg, wParam, lParam).value_or(0);
  }
  // A message no window procedure took reports an invalid window, so a sender that
  // hands over memory with it knows it still owns that memory.
  auto me = ThreadQueue::current();
  if (w->tid == me->tid()) {
    std::optional<LRESULT> r = callProcedure(hwnd, msg, wParam, lParam, {GetCurrentProcessId(), false});
    if (!r) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return r.value_or(0);
  }

  // Shared between this thread and the callback, so it lives until both are finished with it. The
  // value is written before done, and the atomic done makes it visible to the waiting thread.
  struct Reply {
    std::atomic<bool> done{false};
    std::optional<LRESULT> value;
  };
  auto reply = std::make_shared<Reply>();
  std::weak_ptr<ThreadQueue> waiter = me;
  deliverSent(hwnd, msg, wParam, lParam, GetCurrentProcessId(), [reply, waiter](std::optional<LRESULT> r) {
    reply->value = r;
    reply->done = true;
    if (auto q = waiter.lock()) q->wake();
  });
  // Messages sent to this thread are handled during the wait, so two threads sending to each other
  // both get their answers.
  me->waitHandlingSent([&] { return reply->done.load(); });
  if (!reply->value) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return reply->value.value_or(0);
}

// Has three results: TRUE for a message, FALSE for none, and -1 with the last error set for a null
// msg or a window that is not local.
static BOOL retrieve(LPMSG msg, HWND hwnd, UINT min, UINT max, bool remove, bool wait) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && !localWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  return ThreadQueue::current()->retrieve(msg, hwnd, min, max, remove, wait) ? TRUE : FALSE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  BOOL r = retrieve(msg, hwnd, filterMin, filterMax, true, true);
  // WM_QUIT gives 0 and ends the usual message loop. The -1 for bad arguments is passed on, and
  // msg is not read in that case.
  return r == TRUE ? msg->message != WM_QUIT : r;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  // Comparing with TRUE turns the -1 for bad arguments into FALSE, so it cannot pass for a
  // message.
  return retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) == TRUE;
}

BOOL WaitMessage() {
  ThreadQueue::current()->waitForNews();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  WPARAM vk = msg->wParam;
  bool printable = vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
  if (!printable && vk != VK_RETURN && vk != VK_BACK && vk != VK_ESCAPE && vk != VK_TAB) return FALSE;
  // Letters come out in lower case: key 'A' is 65, and 65 - 65 + 97 gives 97, 'a'. Other accepted
  // keys keep their code. The WM_CHAR is posted, so the program meets it in a later retrieval, not
  // inside this call.
  WPARAM ch = (vk >= 'A' && vk <= 'Z') ? vk - 'A' + 'a' : vk;
  ThreadQueue::current()->post({MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt}, GetCurrentProcessId()});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback bypasses the window procedure. This comes before the check for a null
  // window, so timers without a window work too.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto queue = ThreadQueue::current();
  const PostedMessage& last = queue->lastRetrieved();
  // MSG has no field for the sender, so it is taken from the last retrieved message if window,
  // message and both parameters agree. A message the program built or changed itself counts as its
  // own.
  bool same = last.msg.hwnd == msg->hwnd && last.msg.message == msg->message && last.msg.wParam == msg->wParam &&
              last.msg.lParam == msg->lParam;
  // Copied before the call, since the procedure may retrieve messages itself and so replace the
  // last one.
  DWORD sender = same ? last.senderPid : GetCurrentProcessId();
  LRESULT r = callProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam, {sender, false}).value_or(0);
  if (msg->message == WM_PAINT) {
    // Looked up again because the procedure may have destroyed the window.
    if (auto w = localWindow(msg->hwnd)) {
      std::lock_guard lock(WindowRegistry::instance().mutex());
      // Still invalid after its paint: parking keeps the same WM_PAINT from coming back at once,
      // over and over.
      if (w->needsPaint) w->parked = true;
    }
  }
  return r;
}

UINT RegisterWindowMessage(LPCTSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!server()) {
    SetLastError(ERROR_NOT_READY);
    return 0;
  }
  return server()->registerMessage(name);
}

DWORD InSendMessageEx(LPVOID) { return ThreadQueue::current()->sender().sent ? ISMEX_SEND : ISMEX_NOSEND; }

BOOL InSendMessage() { return ThreadQueue::current()->sender().sent; }

DWORD CeGetMessageSenderProcessId() {
  DWORD pid = ThreadQueue::current()->sender().pid;
  // A recorded pid of 0 means no sender is known, and the message counts as the process's own.
  return pid ? pid : GetCurrentProcessId();
}
