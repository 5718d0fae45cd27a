/*
 * Turns window requests into schema ops on the process's board connection and hands what the board
 * delivers to the code that runs the local windows. Requests that need an answer wait for it in
 * ask or call, while damage, send replies and box requests go out through tell. The constructor
 * installs the event handlers, which lead to deliverPosted, deliverSent, setHasVisiblePart and
 * setPlacement. A box works in two halves: expect files a Completion under a new id, and the
 * BoxDone handler later finds it by that id. The pending boxes and the known foreground window
 * have a mutex each.
 */
#include "window/board_server.h"

#include "ce/errors.h"
#include "ce/process.h"
#include "core/board_call.h"
#include "proto/window_ops.h"
#include "window/inbound.h"
#include "window/local_window.h"

namespace ce::win {

namespace proto = zel::proto;
namespace op = zel::proto::window;

namespace {

// A handle crosses the connection as its low 32 bits and hwndOf widens it again, so it survives
// the round trip only if its value fits in 32 bits. Null travels as 0.
uint32_t wire(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
HWND hwndOf(uint32_t v) { return reinterpret_cast<HWND>(uintptr_t{v}); }

proto::Rect wire(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT rectOf(const proto::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

op::Hwnd hwndRequest(HWND h) { return {wire(h)}; }

}  // namespace

BoardWindowServer::BoardWindowServer(Connection& connection) : connection_(connection), surfaces_(connection) {
  // The handlers capture this, so the server has to outlive every delivery the connection can
  // still make.
  installEventHandlers();
}

// Every delivery runs on the thread that owns the window, which the board addressed
// it to; the board answers a window's creation before it delivers anything to it, so
// the window is always in the registry by then.
void BoardWindowServer::installEventHandlers() {
  connection_.setThreadEventHandler(op::DeliverPosted::id, onEvent<op::DeliverPosted>([](const auto& d) {
                                      const op::Message& m = d.message;
                                      deliverPosted(hwndOf(m.hwnd), m.msg, static_cast<WPARAM>(m.wParam),
                                                    static_cast<LPARAM>(m.lParam), d.senderPid);
                                    }));
  // Builds, for one token, the callback that deliverSent runs with the result. The token lets the
  // board match the reply to the waiting send. An empty result goes out as 0 with the flag false,
  // which keeps "nobody took it" apart from a procedure that really returned 0.
  auto replier = [this](uint64_t token) {
    return [this, token](std::optional<LRESULT> r) {
      tell<op::SendReply>(connection_, {token, r.value_or(0), r.has_value()});
    };
  };
  connection_.setThreadEventHandler(op::DeliverSent::id, onEvent<op::DeliverSent>([replier](const auto& d) {
                                      const op::Message& m = d.message;
                                      deliverSent(hwndOf(m.hwnd), m.msg, static_cast<WPARAM>(m.wParam),
                                                  static_cast<LPARAM>(m.lParam), d.senderPid, replier(d.token));
                                    }));
  // The window's thread has ended: the sender gets 0 rather than waiting.
  connection_.setProcessEventHandler(
      op::DeliverSent::id, onEvent<op::DeliverSent>([replier](const auto& d) { replier(d.token)(std::nullopt); }));
  connection_.setThreadEventHandler(op::Exposure::id, onEvent<op::Exposure>([](const auto& e) {
                                      setHasVisiblePart(hwndOf(e.hwnd), e.hasVisiblePart);
                                    }));
  connection_.setThreadEventHandler(op::Placed::id, onEvent<op::Placed>([](const auto& p) {
                                      setPlacement(hwndOf(p.hwnd), p.visible, rectOf(p.rect));
                                    }));
  // Finds the waiting thread's Completion by the id that showMessageBox or calibrate sent along.
  connection_.setThreadEventHandler(op::BoxDone::id,
                                    onEvent<op::BoxDone>([this](const auto& b) { complete(b.boxId, b.result); }));
  // Registered for the process, not for one thread, so the values are written under the mutex that
  // foreground() also takes.
  connection_.setProcessEventHandler(op::ForegroundChanged::id, onEvent<op::ForegroundChanged>([this](const auto& f) {
                                       std::lock_guard lock(foregroundMutex_);
                                       foreground_ = hwndOf(f.hwnd);
                                       foregroundKnown_ = true;
                                     }));
}

// Must be called before the request goes out: an answer that arrives at once then already finds
// its entry. The caller shares the Completion with the map, so it stays valid for the waiting
// thread after complete has erased the entry.
std::pair<uint64_t, std::shared_ptr<Completion>> BoardWindowServer::expect() {
  auto c = std::make_shared<Completion>();
  std::lock_guard lock(pendingMutex_);
  uint64_t id = nextPending_++;
  // The queue is stored weakly, so a pending box does not keep the queue of an ended thread alive.
  pending_[id] = Pending{c, ThreadQueue::current()};
  return {id, c};
}

// Taking the entry out under the lock means an id is completed at most once; an unknown or
// repeated id is ignored.
void BoardWindowServer::complete(uint64_t id, int64_t value) {
  Pending p;
  {
    std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    p = std::move(it->second);
    pending_.erase(it);
  }
  // The value has to be in place before done is set, because the waiting loop reads it as soon as
  // it sees done. The wake comes last, so the thread finds done set when it looks again.
  p.completion->value = value;
  p.completion->done = true;
  if (auto q = p.waiter.lock()) q->wake();
}

template <class Op>
HWND BoardWindowServer::hwndCall(const typename Op::Request& request) {
  auto r = ask<Op>(connection_, request);
  return r ? hwndOf(r->hwnd) : nullptr;
}

template <class Op>
bool BoardWindowServer::succeeds(const typename Op::Request& request) {
  // Looks at the error code alone; the body of the reply is not decoded.
  return connection_.call(Op::id, proto::encode(request)).error == 0;
}

HWND BoardWindowServer::create(const WindowInfo& spec) {
  return hwndCall<op::Create>(
      {wire(spec.parent), spec.style, spec.exStyle, wire(spec.rect), spec.className, spec.title});
}

void BoardWindowServer::destroy(HWND hwnd) { succeeds<op::Destroy>(hwndRequest(hwnd)); }

std::optional<WindowInfo> BoardWindowServer::info(HWND hwnd) {
  BoardReply r = connection_.call(op::Info::id, proto::encode(hwndRequest(hwnd)));
  op::Info::Reply in;
  auto fields = r.fields();
  // A board error and a reply that does not decode both give an empty result, so callers never see
  // a half-filled WindowInfo.
  if (r.error || !proto::decode(fields, in)) return std::nullopt;
  WindowInfo info;
  info.hwnd = hwnd;
  info.className = std::move(in.className);
  info.title = std::move(in.title);
  info.pid = in.pid;
  info.tid = in.tid;
  info.style = in.style;
  info.exStyle = in.exStyle;
  info.rect = rectOf(in.rect);
  info.visible = in.visible;
  info.parent = hwndOf(in.parent);
  return info;
}

HWND BoardWindowServer::find(const char* className, const char* title) {
  // The flags keep a null name apart from an empty one, since both are sent as "".
  return hwndCall<op::Find>({className != nullptr, className ? className : "", title != nullptr, title ? title : ""});
}

bool BoardWindowServer::setTitle(HWND hwnd, const std::string& title) {
  return ask<op::SetTitle>(connection_, {wire(hwnd), title}).has_value();
}

bool BoardWindowServer::setStyles(HWND hwnd, DWORD style, DWORD exStyle) {
  return succeeds<op::SetStyles>({wire(hwnd), style, exStyle});
}

bool BoardWindowServer::show(HWND hwnd, bool visible, bool activate) {
  return succeeds<op::Show>({wire(hwnd), visible, activate});
}

bool BoardWindowServer::setRect(HWND hwnd, const RECT& rect) { return succeeds<op::SetRect>({wire(hwnd), wire(rect)}); }

bool BoardWindowServer::place(HWND hwnd, HWND insertAfter) {
  // Only the three special values are told apart. Everything else, an ordinary window handle
  // included, is sent as Top, so a window cannot be placed directly behind another one this way.
  op::ZPlace where = insertAfter == HWND_BOTTOM      ? op::ZPlace::Bottom
                     : insertAfter == HWND_TOPMOST   ? op::ZPlace::Topmost
                     : insertAfter == HWND_NOTOPMOST ? op::ZPlace::NoTopmost
                                                     : op::ZPlace::Top;
  return succeeds<op::Place>({wire(hwnd), where});
}

HWND BoardWindowServer::setForeground(HWND hwnd, bool fromPaint) {
  return hwndCall<op::SetForeground>({wire(hwnd), fromPaint});
}

// Once a value is known, from a broadcast or from the first answer, the board is not asked again
// and the broadcasts keep it current.
HWND BoardWindowServer::foreground() {
  {
    std::lock_guard lock(foregroundMutex_);
    if (foregroundKnown_) return foreground_;
  }
  // Asked without holding the mutex: the ForegroundChanged handler needs it and must be able to
  // run while this thread waits for the board.
  HWND asked = hwndCall<op::Foreground>({});
  // A broadcast heard meanwhile is never older than the answer: every change is
  // broadcast before the board answers anything after it.
  std::lock_guard lock(foregroundMutex_);
  // If a broadcast came in during the call, its value stays and the answer is dropped.
  if (!foregroundKnown_) {
    foreground_ = asked;
    foregroundKnown_ = true;
  }
  return foreground_;
}

HWND BoardWindowServer::lastActivePopup(HWND hwnd) { return hwndCall<op::LastActivePopup>(hwndRequest(hwnd)); }

// The board keeps focus per requesting thread, which is the thread asking here.
HWND BoardWindowServer::setFocus(DWORD, HWND hwnd) { return hwndCall<op::SetFocus>(hwndRequest(hwnd)); }

HWND BoardWindowServer::focus(DWORD) { return hwndCall<op::Focus>({}); }

HWND BoardWindowServer::setCapture(HWND hwnd) { return hwndCall<op::SetCapture>(hwndRequest(hwnd)); }

HWND BoardWindowServer::releaseCapture() { return hwndCall<op::ReleaseCapture>({}); }

HWND BoardWindowServer::capture() { return hwndCall<op::Capture>({}); }

UINT BoardWindowServer::registerMessage(const std::string& name) {
  auto r = ask<op::RegisterMessage>(connection_, {name});
  return r ? r->atom : 0;
}

bool BoardWindowServer::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ask<op::Post>(connection_, {wire(hwnd), msg, wParam, lParam}).has_value();
}

std::optional<LRESULT> BoardWindowServer::send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages sent to this thread's windows meanwhile are handled while waiting, so
  // two programs sending to each other never deadlock.
  auto queue = ThreadQueue::current();
  auto r = ask<op::Send>(connection_, {wire(hwnd), msg, wParam, lParam}, [&queue] { queue->dispatchSent(); });
  if (!r) return std::nullopt;
  // The request itself went through, but no window procedure took the message. The empty result
  // tells that apart from a procedure that returned 0, and the last error is set here because the
  // call did not fail.
  if (!r->delivered) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  return r->result;
}

bool BoardWindowServer::attachSurface(HWND hwnd, int fd, int width, int height) {
  return surfaces_.pass(wire(hwnd), fd, width, height);
}

// The result of tell is dropped, so the caller does not learn of a notice that could not be sent.
void BoardWindowServer::damage(HWND hwnd, const RECT& area) { tell<op::Damage>(connection_, {wire(hwnd), wire(area)}); }

std::shared_ptr<Completion> BoardWindowServer::showMessageBox(HWND owner, const std::string& text,
                                                              const std::string& caption, UINT type) {
  // Filed before sending, so the answer cannot overtake the entry. The id travels in the request
  // and comes back in BoxDone.
  auto [id, done] = expect();
  if (!tell<op::ShowMessageBox>(connection_, {id, wire(owner), type, caption, text})) {
    // No answer will come for a request that was not sent; completing it here takes the entry out
    // of the pending map.
    complete(id, 0);
    SetLastError(ERROR_BROKEN_PIPE);
    return nullptr;
  }
  return done;
}

// Same two halves as showMessageBox: a null return means nothing was sent and there is nothing to
// wait for, otherwise the caller waits until done is set.
std::shared_ptr<Completion> BoardWindowServer::calibrate() {
  auto [id, done] = expect();
  if (!tell<op::Calibrate>(connection_, {id})) {
    complete(id, 0);
    SetLastError(ERROR_BROKEN_PIPE);
    return nullptr;
  }
  return done;
}

}  // namespace ce::win
