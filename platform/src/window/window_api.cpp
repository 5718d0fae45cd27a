// Creating, destroying and querying windows.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "ce/errors.h"
#include "ce/process.h"
#include "ce/resource.h"
#include "ce/sync.h"
#include "proto/window_values.h"
#include "window/board_server.h"
#include "window/dispatch.h"
#include "window/local_window.h"
#include "window/thread_queue.h"
#include "window/window_server.h"

namespace ce::win {

namespace {
std::mutex serverMutex;
std::atomic<WindowServer*> installedServer{nullptr};
}  // namespace

// Creates the server on first use. Without a connection it returns null, and a later call tries
// again, so the result can be null until there is one.
WindowServer* server() {
  if (WindowServer* s = installedServer.load(std::memory_order_acquire)) return s;
  std::lock_guard lock(serverMutex);
  // Looked at again under the lock, since another thread may have installed one after the first
  // read.
  if (!installedServer) {
    // Never destroyed: threads of the process may use it until the very end.
    if (Connection* c = Connection::tryGet()) installedServer = new BoardWindowServer(*c);
  }
  return installedServer;
}

// Takes ownership and deletes the previous server, so no thread may still be using that one. Null
// leaves none installed, and the next server() call then tries the connection.
void installServer(std::unique_ptr<WindowServer> s) {
  std::lock_guard lock(serverMutex);
  delete installedServer.exchange(s.release());
}

}  // namespace ce::win

using namespace ce::win;

namespace {

using zel::proto::window::kScreenHeight;
using zel::proto::window::kScreenWidth;
// The desktop is the screen itself; it has no procedure and no process.
const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t{0x10000});

bool needServer() {
  if (server()) return true;
  SetLastError(ERROR_NOT_READY);
  return false;
}

// The desktop and null handles are answered here without asking the server, as are calls made when
// there is none.
std::optional<WindowInfo> infoOf(HWND hwnd) {
  if (!hwnd || hwnd == kDesktop || !server()) return std::nullopt;
  return server()->info(hwnd);
}

// A window of this process needs no question to the board to know it exists.
bool exists(HWND hwnd) { return localWindow(hwnd) || infoOf(hwnd); }

// Whether the calling thread keeps the window's shown state and rectangle. Only the
// window's own thread does: it writes its own changes once the board has made them,
// and hears every other thread's (see setPlacement) before anything the board tells
// it later, so its records are never older than what it has heard from the board.
// Another thread of the process could read them before the owner has heard.
bool keepsRecords(const LocalWindow& w) { return w.tid == GetCurrentThreadId(); }

struct Placement {
  DWORD style = 0;  // WS_VISIBLE as the window's own shown state
  RECT rect{};      // screen coordinates; for a child, relative to its parent
  HWND parent = nullptr;
};

// The window's own thread reads its record; anyone else, including other threads of this process,
// gets the server's answer.
std::optional<Placement> placementOf(HWND hwnd) {
  if (auto w = localWindow(hwnd); w && keepsRecords(*w)) {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    return Placement{w->style, w->rect, w->parent};
  }
  auto info = infoOf(hwnd);
  if (!info) return std::nullopt;
  return Placement{info->style, info->rect, info->parent};
}

// With the registry lock held.
void recordVisible(LocalWindow& w, bool visible) {
  w.style = visible ? (w.style | WS_VISIBLE) : (w.style & ~WS_VISIBLE);
}

// Shows or hides the window on the board, and in the records of the thread that keeps them.
void showOnBoard(HWND hwnd, bool visible, bool activate) {
  // The server changes first and the record follows, the order keepsRecords relies on.
  server()->show(hwnd, visible, activate);
  if (auto w = localWindow(hwnd); w && keepsRecords(*w)) {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    recordVisible(*w, visible);
  }
}

int copyText(const std::string& s, LPTSTR out, int max) {
  if (!out || max <= 0) return 0;
  // One place is kept for the terminator: "window" with max 5 copies "wind" and returns 4.
  int n = std::min<int>(static_cast<int>(s.size()), max - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return n;
}

void attachSurface(LocalWindow& w, int width, int height) {
  if (w.surface.resize(width, height)) server()->attachSurface(w.hwnd, w.surface.fd(), width, height);
}

// On the window's own thread, once its rectangle has a new size: the pixels follow it.
void fitSurface(LocalWindow& w) {
  RECT r;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    r = w.rect;
  }
  // An empty window still gets a 1 x 1 surface. The rectangle was copied out so that the lock is
  // free for InvalidateRect, which takes it too.
  attachSurface(w, std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1));
  InvalidateRect(w.hwnd, nullptr, TRUE);
}

}  // namespace

// Checks the class, server and parent, creates the window on the server, then builds and registers
// the local record before the procedure hears of it. Failure returns null.
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!className || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  if (!needServer()) return nullptr;
  if ((style & WS_CHILD) && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A default x overrides y as well, and a default width fills the screen whatever height was
  // given.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = kScreenWidth;
    height = kScreenHeight;
  }
  auto queue = ThreadQueue::current();
  WindowInfo spec;
  spec.className = cls->name;
  spec.title = windowName ? windowName : "";
  spec.pid = GetCurrentProcessId();
  spec.tid = queue->tid();
  // Created hidden; WS_VISIBLE is acted on below, once WM_CREATE has succeeded.
  spec.style = style & ~WS_VISIBLE;
  spec.exStyle = exStyle;
  spec.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  spec.parent = parent;
  HWND hwnd = server()->create(spec);
  if (!hwnd) return nullptr;

  auto w = std::make_shared<LocalWindow>();
  w->hwnd = hwnd;
  w->tid = queue->tid();
  w->cls = cls;
  w->instance = instance;
  w->parent = parent;
  w->proc = cls->proc;
  w->style = spec.style;
  w->exStyle = exStyle;
  // For a child the menu argument carries its id.
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  // Extra bytes are rounded up to whole LONG_PTR slots: with 8-byte slots, 10 bytes give (10 + 7)
  // / 8 = 2.
  w->extra.assign((std::max(cls->windowExtra, 0) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
  w->rect = spec.rect;
  // Registered and given pixels before WM_CREATE, so calls the procedure makes on the new handle
  // find the window and can draw.
  WindowRegistry::instance().add(w);
  attachSurface(*w, std::max(width, 1), std::max(height, 1));

  CREATESTRUCT cs{param,      instance,          menu,   parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, cls->name.c_str(), exStyle};
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    // Set last, because DestroyWindow and the handlers it runs may change the error.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The procedure may have destroyed the window during WM_CREATE, or may do so during the show,
  // hence both IsWindow checks.
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the owning thread may destroy a window. It is hidden, told WM_DESTROY, its children
// destroyed, told WM_NCDESTROY, and only then removed from the queue, server and registry, so the
// procedure can still use the handle in both messages.
BOOL DestroyWindow(HWND hwnd) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto queue = ThreadQueue::current();
  if (w->tid != queue->tid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    // A second call, for instance from the WM_DESTROY handler, ends here instead of recursing.
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  showOnBoard(hwnd, false, false);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  for (auto& other : WindowRegistry::instance().ofThread(w->tid))
    if (other->parent == hwnd && (other->style & WS_CHILD)) DestroyWindow(other->hwnd);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // After the last message, so anything the handlers posted to the window goes too.
  queue->dropWindow(hwnd);
  server()->destroy(hwnd);
  WindowRegistry::instance().remove(hwnd);
  return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// For a window of another process only the two style values can be read; the rest gives
// ERROR_ACCESS_DENIED. Zero can also be a valid value.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto w = localWindow(hwnd);
  if (!w) {
    auto info = infoOf(hwnd);
    if (info && index == GWL_STYLE) return static_cast<LONG_PTR>(info->style | (info->visible ? WS_VISIBLE : 0));
    if (info && index == GWL_EXSTYLE) return static_cast<LONG_PTR>(info->exStyle);
    SetLastError(info ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The shown state as IsWindowVisible sees it: the window's own thread may not have
  // heard yet of what another thread did.
  std::optional<Placement> shown = index == GWL_STYLE && !keepsRecords(*w) ? placementOf(hwnd) : std::nullopt;
  std::lock_guard lock(WindowRegistry::instance().mutex());
  // Only the shown bit comes from the server; the other style bits are current in the record.
  if (shown) return static_cast<LONG_PTR>((w->style & ~WS_VISIBLE) | (shown->style & WS_VISIBLE));
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
  }
  // Non-negative indexes are byte offsets into the extra slots and must fall on a slot: with
  // 8-byte slots, 8 reads extra[1] and 4 is refused.
  if (index >= 0 && index % static_cast<int>(sizeof(LONG_PTR)) == 0 &&
      static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
    return w->extra[index / sizeof(LONG_PTR)];
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(IsWindow(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  bool styles = false;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    switch (index) {
      case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
      case GWL_ID:
        return std::exchange(w->id, value);
      case GWL_USERDATA:
        return std::exchange(w->userData, value);
      case GWL_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
      case GWL_STYLE:
        old = w->style;
        // WS_VISIBLE can't be changed here: the bit follows what the server shows, so ShowWindow
        // has to be used.
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        styles = true;
        break;
      case GWL_EXSTYLE:
        old = w->exStyle;
        w->exStyle = static_cast<DWORD>(value);
        styles = true;
        break;
      default:
        if (index >= 0 && index % static_cast<int>(sizeof(LONG_PTR)) == 0 &&
            static_cast<size_t>(index) / sizeof(LONG_PTR) < w->extra.size())
          return std::exchange(w->extra[index / sizeof(LONG_PTR)], value);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  }
  // Sends both styles whichever changed, so that other processes, which read them from the server,
  // see the change.
  if (styles) server()->setStyles(hwnd, w->style, w->exStyle);
  return old;
}

// Where LONG_PTR is wider than LONG these cut the value short, so pointers need the Ptr versions.
LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value)); }

HWND FindWindow(LPCTSTR className, LPCTSTR windowName) {
  if (!needServer()) return nullptr;
  if (className && IS_INTRESOURCE(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return server()->find(className, windowName);
}

int GetClassName(HWND hwnd, LPTSTR className, int maxCount) {
  // A window's class never changes: this process knows its own windows' without asking.
  if (auto w = localWindow(hwnd)) return copyText(w->cls->name, className, maxCount);
  auto info = infoOf(hwnd);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return copyText(info->className, className, maxCount);
}

// CreateWindowEx stores no title in the local record, so the server is asked even about this
// process's own windows. On failure the buffer becomes an empty string.
int GetWindowText(HWND hwnd, LPTSTR text, int maxCount) {
  auto info = infoOf(hwnd);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (text && maxCount > 0) *text = 0;
    return 0;
  }
  return copyText(info->title, text, maxCount);
}

int GetWindowTextLength(HWND hwnd) {
  auto info = infoOf(hwnd);
  // Counts bytes without the terminator, and gives 0 for an unknown window without setting an
  // error.
  return info ? static_cast<int>(info->title.size()) : 0;
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return server()->setTitle(hwnd, text ? text : "");
}

BOOL IsWindow(HWND hwnd) { return hwnd == kDesktop || exists(hwnd); }

BOOL IsWindowVisible(HWND hwnd) {
  // Climbs from the window through its parents to the first that isn't a child; one hidden link,
  // or one that can't be found, makes the whole chain invisible.
  for (auto p = placementOf(hwnd); p; p = (p->style & WS_CHILD) ? placementOf(p->parent) : std::nullopt) {
    if (!(p->style & WS_VISIBLE)) return FALSE;
    if (!(p->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  // Only the owner process changes a window's styles, and every thread of it sees its own change.
  if (auto w = localWindow(hwnd)) {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    return !(w->style & WS_DISABLED);
  }
  auto info = infoOf(hwnd);
  return info && !(info->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  BOOL wasDisabled = !IsWindowEnabled(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  // A stale WS_VISIBLE in style does no harm, as SetWindowLongPtr keeps the recorded bit.
  SetWindowLongPtr(hwnd, GWL_STYLE, enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED));
  return wasDisabled;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  if (auto w = localWindow(hwnd)) {
    if (processId) *processId = GetCurrentProcessId();
    return w->tid;
  }
  auto info = infoOf(hwnd);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (processId) *processId = info->pid;
  return info->tid;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  // Read before the change, since the return value is the earlier shown state.
  auto p = placementOf(hwnd);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Minimizing counts as hiding. Other commands show the window, but only SW_SHOW and
  // SW_SHOWNORMAL activate it.
  bool show = cmdShow != SW_HIDE && cmdShow != SW_MINIMIZE;
  bool activate = cmdShow == SW_SHOW || cmdShow == SW_SHOWNORMAL;
  showOnBoard(hwnd, show, activate);
  return (p->style & WS_VISIBLE) != 0;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  server()->setForeground(hwnd, hwnd == paintingWindow());
  return TRUE;
}

HWND GetForegroundWindow() { return server() ? server()->foreground() : nullptr; }

// The active window is derived from the foreground one: this sets the foreground, and
// GetActiveWindow reports it only to the thread that owns it.
HWND SetActiveWindow(HWND hwnd) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return server()->setForeground(hwnd, false);
}

// A window of another process never belongs to this thread.
HWND GetActiveWindow() {
  auto w = localWindow(GetForegroundWindow());
  return w && w->tid == GetCurrentThreadId() ? w->hwnd : nullptr;
}

HWND SetFocus(HWND hwnd) {
  if (!server()) return nullptr;
  if (hwnd && !exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  DWORD tid = ThreadQueue::current()->tid();
  HWND previous = server()->setFocus(tid, hwnd);
  // Refocusing the same window sends nothing. The old window hears first, and windows of other
  // processes get no message from here.
  if (previous != hwnd) {
    if (previous && localWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // Looked up after WM_KILLFOCUS has run, as that handler may have destroyed the window.
    if (hwnd && localWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() { return server() ? server()->focus(ThreadQueue::current()->tid()) : nullptr; }

HWND GetParent(HWND hwnd) {
  // Fixed at creation.
  if (auto w = localWindow(hwnd)) return w->parent;
  auto info = infoOf(hwnd);
  return info ? info->parent : nullptr;
}

HWND GetDesktopWindow() { return kDesktop; }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwnd == kDesktop) {
    *rect = {0, 0, kScreenWidth, kScreenHeight};
    return TRUE;
  }
  auto placement = placementOf(hwnd);
  if (!placement) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = placement->rect;
  if (placement->style & WS_CHILD) {
    // Adds the parent's origin, recursively for nested children: {10, 10, 60, 40} in a parent at
    // 100, 50 becomes {110, 60, 160, 90}. A parent that can't be found adds nothing.
    RECT p{};
    GetWindowRect(placement->parent, &p);
    *rect = {rect->left + p.left, rect->top + p.top, rect->right + p.left, rect->bottom + p.top};
  }
  return TRUE;
}

// There is no frame: the client area is the whole window moved to the origin.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return FALSE;
  *rect = {0, 0, r.right - r.left, r.bottom - r.top};
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto placement = placementOf(hwnd);
  if (!placement) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT& was = placement->rect;
  RECT r = was;
  // The move keeps the size, and the sizing then works from the moved corner: {10, 10, 110, 60}
  // with x 20, y 30, cx 50, cy 40 goes to {20, 30, 120, 80}, then {20, 30, 70, 70}. Negative sizes
  // become 0.
  if (!(flags & SWP_NOMOVE)) r = {x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(cx, 0), r.bottom = r.top + std::max(cy, 0);
  bool resized = (r.right - r.left) != (was.right - was.left) || (r.bottom - r.top) != (was.bottom - was.top);
  server()->setRect(hwnd, r);
  // Any other thread's sizing reaches the window's own thread from the board (see
  // setPlacement), which alone touches the window's surface.
  if (auto w = localWindow(hwnd); w && keepsRecords(*w)) {
    {
      std::lock_guard lock(WindowRegistry::instance().mutex());
      w->rect = r;
    }
    if (resized) {
      // The surface follows before WM_SIZE is sent, so a handler that draws gets pixels of the new
      // size.
      fitSurface(*w);
      SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    }
  }
  if (!(flags & SWP_NOZORDER)) server()->place(hwnd, insertAfter);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // Tests the state before the call, so this covers a window already visible; one that
  // SWP_SHOWWINDOW reveals is activated by ShowWindow above.
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && (placement->style & WS_VISIBLE))
    server()->setForeground(hwnd, false);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) return FALSE;
  // Invalidates even after a pure move, which SetWindowPos doesn't do by itself.
  if (repaint && localWindow(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

HWND GetLastActivePopup(HWND hwnd) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return server()->lastActivePopup(hwnd);
}

BOOL BringWindowToTop(HWND hwnd) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return server()->place(hwnd, HWND_TOP);
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  RECT r{};
  if (!pt || !GetWindowRect(hwnd, &r)) return FALSE;
  pt->x -= r.left;
  pt->y -= r.top;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  RECT r{};
  if (!pt || !GetWindowRect(hwnd, &r)) return FALSE;
  pt->x += r.left;
  pt->y += r.top;
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  if (!exists(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return server()->setCapture(hwnd);
}

BOOL ReleaseCapture() {
  if (!server()) return FALSE;
  server()->releaseCapture();
  return TRUE;
}

HWND GetCapture() { return server() ? server()->capture() : nullptr; }

namespace ce::win {

// Takes in a placement change made by another thread and reported by the board. A move or a change
// of visibility only updates the record; a new size also replaces the surface and queues WM_SIZE.
void setPlacement(HWND hwnd, bool visible, const RECT& rect) {
  auto w = localWindow(hwnd);
  if (!w) return;
  bool resized;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    recordVisible(*w, visible);
    resized = rect.right - rect.left != w->rect.right - w->rect.left ||
              rect.bottom - rect.top != w->rect.bottom - w->rect.top;
    w->rect = rect;
  }
  if (!resized) return;
  // The pixels follow at once (a paint still running keeps the old ones mapped); the
  // WM_SIZE comes where the thread takes what other threads send it, as the one that
  // sized the window would have sent it, unless a later size overtook it by then.
  fitSurface(*w);
  auto queue = ThreadQueue::of(w->tid);
  if (!queue) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Nobody waits for this one, but dispatchSent calls reply unconditionally, so it has to be
  // callable.
  auto size = std::make_shared<SentMessage>(
      SentMessage{hwnd, WM_SIZE, 0, MAKELPARAM(width, height), GetCurrentProcessId(), [](std::optional<LRESULT>) {}});
  // Keeping w lets the check tell this window from a later one with the same handle. If 100 x 50
  // is followed by 200 x 80 before the queue is read, the first message no longer matches the
  // record and is dropped.
  size->due = [w, width, height] {
    if (localWindow(w->hwnd) != w) return false;
    std::lock_guard lock(WindowRegistry::instance().mutex());
    return w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height;
  };
  queue->deliverSent(std::move(size));
}

}  // namespace ce::win

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
      return kScreenHeight;
  }
  return 0;
}
