// A window server inside the test process, over the board's own window manager
// model: it lets the window layer's tests run without a board.
#pragma once
#include <mutex>
#include <type_traits>

#include "ce/window.h"
#include "window/inbound.h"
#include "window/thread_queue.h"
#include "window/window_server.h"
#include "wm/atom_table.h"
#include "wm/window_manager.h"

namespace ce::win::testing {

// Each call turns handles into the model's numbers, works on the model under one mutex and
// converts the result back. Calls that can affect activation or visibility go through change,
// which also informs the windows; plain queries and settings only take the lock.
class InProcessServer : public WindowServer {
 public:
  HWND create(const WindowInfo& spec) override {
    // Filled by position, so the order must follow the fields of WindowSpec.
    zel::wm::WindowSpec s{spec.className, spec.title,   spec.pid,        spec.tid,
                          spec.style,     spec.exStyle, toWm(spec.rect), h(spec.parent)};
    return change([&](zel::wm::Activation* a) { return toHwnd(wm_.create(s, a)); });
  }
  void destroy(HWND hwnd) override {
    // The lambda returns nullptr because change stores a result and so cannot run one that returns
    // void. The result of the destruction itself is dropped.
    change([&](zel::wm::Activation* a) { return wm_.destroy(h(hwnd), a), nullptr; });
  }
  // Builds a copy under the lock, so the caller holds no reference into the model. A window that
  // no longer exists gives nullopt.
  std::optional<WindowInfo> info(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    const zel::wm::Window* w = wm_.get(h(hwnd));
    if (!w) return std::nullopt;
    return WindowInfo{
        hwnd,       w->className,     w->title,   w->pid,
        w->tid,     w->style,         w->exStyle, RECT{w->rect.left, w->rect.top, w->rect.right, w->rect.bottom},
        w->visible, toHwnd(w->parent)};
  }
  // A null class or title becomes nullopt, which leaves it out of the search. An empty string is
  // still passed on as a value to look for.
  HWND find(const char* cls, const char* title) override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.find(cls ? std::optional<std::string>(cls) : std::nullopt,
                           title ? std::optional<std::string>(title) : std::nullopt));
  }
  bool setTitle(HWND hwnd, const std::string& title) override {
    std::lock_guard lock(mutex_);
    return wm_.setTitle(h(hwnd), title);
  }
  bool setStyles(HWND hwnd, DWORD style, DWORD exStyle) override {
    std::lock_guard lock(mutex_);
    // The extended style is attempted only if setting the style succeeded.
    return wm_.setStyle(h(hwnd), style) && wm_.setExStyle(h(hwnd), exStyle);
  }
  bool show(HWND hwnd, bool visible, bool activate) override {
    return change([&](zel::wm::Activation* a) { return wm_.setVisible(h(hwnd), visible, activate, a); });
  }
  // Moving or sizing can cover or uncover other windows, so this goes through change although it
  // records no activation.
  bool setRect(HWND hwnd, const RECT& r) override {
    return change([&](zel::wm::Activation*) { return wm_.setRect(h(hwnd), toWm(r)); });
  }
  bool place(HWND hwnd, HWND after) override {
    // Only the three special values are told apart; anything else, an actual window handle
    // included, places the window at the top.
    zel::wm::ZPlace p = after == HWND_TOPMOST     ? zel::wm::ZPlace::Topmost
                        : after == HWND_NOTOPMOST ? zel::wm::ZPlace::NoTopmost
                        : after == HWND_BOTTOM    ? zel::wm::ZPlace::Bottom
                                                  : zel::wm::ZPlace::Top;
    return change([&](zel::wm::Activation*) { return wm_.place(h(hwnd), p); });
  }
  // Returns the previous foreground window from the activation record. A request made while
  // painting goes to a separate rule of the model, which can refuse to raise a covered window.
  HWND setForeground(HWND hwnd, bool fromPaint) override {
    return change([&](zel::wm::Activation* a) {
      *a = fromPaint ? wm_.setForegroundFromPaint(h(hwnd)) : wm_.setForeground(h(hwnd));
      return toHwnd(a->previous);
    });
  }
  HWND foreground() override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.foreground());
  }
  HWND lastActivePopup(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.lastActivePopup(h(hwnd)));
  }
  HWND setFocus(DWORD tid, HWND hwnd) override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.setFocus(tid, h(hwnd)));
  }
  HWND focus(DWORD tid) override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.focus(tid));
  }
  HWND setCapture(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.setCapture(h(hwnd)));
  }
  HWND releaseCapture() override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.releaseCapture());
  }
  HWND capture() override {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.capture());
  }
  UINT registerMessage(const std::string& name) override {
    std::lock_guard lock(mutex_);
    return atoms_.add(name);
  }
  // Every window is in this process, so nothing is ever delivered elsewhere.
  bool post(HWND, UINT, WPARAM, LPARAM) override { return false; }
  // nullopt says that no reply came from here, which keeps it apart from a real reply of 0.
  std::optional<LRESULT> send(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
  bool attachSurface(HWND, int, int, int) override { return true; }
  void damage(HWND hwnd, const RECT&) override { ++damageReports; }

  // A box is recorded for the test to answer; the waiting thread is woken then.
  std::shared_ptr<Completion> showMessageBox(HWND, const std::string& text, const std::string&, UINT) override {
    auto c = std::make_shared<Completion>();
    std::lock_guard lock(mutex_);
    // Remembers the calling thread's queue, so answerBox can wake that thread. A new box replaces
    // whatever was recorded before.
    box_ = {c, ThreadQueue::current(), text};
    return c;
  }
  // nullopt means that no box is open, so a test can poll this from another thread until one
  // appears.
  std::optional<std::string> boxText() {
    std::lock_guard lock(mutex_);
    return box_.done ? std::optional(box_.text) : std::nullopt;
  }
  // The value is stored before done is set, and the waiter is woken last, so it finds the answer
  // complete. The box is then cleared, and a second answer returns false.
  bool answerBox(int64_t value) {
    std::lock_guard lock(mutex_);
    if (!box_.done) return false;
    box_.done->value = value;
    box_.done->done = true;
    // The queue may be gone if its thread has ended; then there is nobody to wake.
    if (auto q = box_.waiter.lock()) q->wake();
    box_ = {};
    return true;
  }

  // The key target as the board would pick it.
  HWND keyTarget() {
    std::lock_guard lock(mutex_);
    return toHwnd(wm_.keyTarget());
  }

  int damageReports = 0;

 private:
  // Goes through uintptr_t because a pointer and the model's handle number need not have the same
  // width. A null handle becomes 0.
  static zel::wm::Hwnd h(HWND hwnd) { return static_cast<zel::wm::Hwnd>(reinterpret_cast<uintptr_t>(hwnd)); }
  static HWND toHwnd(zel::wm::Hwnd v) { return reinterpret_cast<HWND>(uintptr_t{v}); }
  static zel::wm::Rect toWm(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

  // Runs a change, then tells the windows what it did to activation and visibility.
  template <class F>
  std::invoke_result_t<F, zel::wm::Activation*> change(F&& f) {
    zel::wm::Activation a;
    std::vector<zel::wm::ExposureChange> exposure;
    // Value-initialised and assigned under the lock, so the callable must return a type that can
    // be default-constructed.
    std::invoke_result_t<F, zel::wm::Activation*> result{};
    {
      // Held only for the change and for collecting its effects. The notifications below run
      // unlocked, because std::mutex is not recursive and a notified window that called back into
      // the server on this thread would block.
      std::lock_guard lock(mutex_);
      result = f(&a);
      exposure = wm_.takeExposureChanges();
    }
    // Visibility is passed on before activation, so the windows' visible state is up to date when
    // the WM_ACTIVATE messages are delivered.
    for (auto e : exposure) setHasVisiblePart(toHwnd(e.hwnd), e.hasVisiblePart);
    if (a.changed()) {
      // The window losing activation is told before the one gaining it. Either can be null, as
      // when the first window appears, and is then skipped.
      if (a.previous) deliverPosted(toHwnd(a.previous), WM_ACTIVATE, WA_INACTIVE, 0, 0);
      if (a.current) deliverPosted(toHwnd(a.current), WM_ACTIVATE, WA_ACTIVE, 0, 0);
    }
    return result;
  }

  // A null done means that no box is open. The queue is held weakly, so a recorded box does not
  // keep the queue of a finished thread alive.
  struct Box {
    std::shared_ptr<Completion> done;
    std::weak_ptr<ThreadQueue> waiter;
    std::string text;
  };

  // Guards the box, the window model and the atom table, since tests call the server from several
  // threads.
  std::mutex mutex_;
  Box box_;
  zel::wm::WindowManager wm_;
  zel::wm::AtomTable atoms_;
};

}  // namespace ce::win::testing
