// The window ops of the board protocol, served over the window service.
#include "wm/window_handlers.h"

#include "proto/errors.h"
#include "proto/window_ops.h"
#include "wm/window_service.h"

namespace zel::wm {

namespace op = proto::window;
using board::Call;

namespace {

using proto::kErrorAccessDenied;
using proto::kErrorInvalidParameter;
using proto::kErrorInvalidWindowHandle;

Rect rectOf(const proto::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
proto::Rect wire(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// Each handler captures by value, so the pointers and the small check lambdas are copied into it.
// The board and the service must therefore outlive the handlers.
void installWindowHandlers(board::Board& board, WindowService& service) {
  // Handlers outlive this function: they hold pointers, never references to its locals.
  WindowManager* wm = &service.windows();
  WindowService* svc = &service;
  // A window that exists, else the call fails with the invalid-handle error.
  auto existing = [wm](Call& c, Hwnd h) {
    if (wm->exists(h)) return true;
    c.fail(proto::kErrorInvalidWindowHandle);
    return false;
  };
  // A window of the requesting process, else the call fails.
  auto owned = [wm, existing](Call& c, Hwnd h) {
    // Existence is tested first, so an unknown handle gets the invalid-handle error and the lookup
    // on the next line cannot yield null.
    if (!existing(c, h)) return false;
    if (wm->get(h)->pid == c.process.pid) return true;
    c.fail(proto::kErrorAccessDenied);
    return false;
  };
  board::Board* b = &board;
  // The window's own thread keeps its shown state and rectangle itself; a change
  // another thread asked for is told to it before that thread's answer.
  auto tellOwner = [wm, b](Call& c, Hwnd h) {
    // The pointer is not checked for null: callers have already run the existence check and made a
    // change that keeps the window. The payload is read here, after the change, so it carries the
    // new state.
    const Window* w = wm->get(h);
    // Process and thread must both match to skip the event. Another thread of the same process
    // still causes one.
    if (w->pid == c.process.pid && w->tid == c.thread) return;
    if (auto p = b->processes().find(w->pid))
      b->sendEvent(*p, w->tid, op::Placed::id, proto::encode(op::Placed::Payload{h, w->visible, wire(w->rect)}));
  };

  board.handle<op::Create>([=](Call& c, const op::Create::Request& r) -> op::Hwnd {
    if (r.className.empty()) {
      c.fail(proto::kErrorInvalidParameter);
      return {};
    }
    WindowSpec s;
    s.parent = r.parent;
    s.style = r.style;
    s.exStyle = r.exStyle;
    s.rect = rectOf(r.rect);
    s.className = r.className;
    s.title = r.title;
    // Ownership is taken from the call, not from the request, and the ownership check and event
    // routing later rely on these two values.
    s.pid = c.process.pid;
    s.tid = c.thread;
    Activation a;
    Hwnd h = wm->create(s, &a);
    // Answered before anything is delivered to the window, so its creator knows it by then.
    c.reply(proto::encodeReply(op::Hwnd{h}));
    svc->settle(a);
    return {};
  });

  board.handle<op::Destroy>([=](Call& c, const op::Hwnd& r) {
    if (!owned(c, r.hwnd)) return;
    Activation a;
    // The surfaces of the window and its children are dropped from the list destroy returns,
    // before settling tells others about the new foreground.
    svc->windowGone(wm->destroy(r.hwnd, &a));
    svc->settle(a);
  });

  board.handle<op::Info>([=](Call& c, const op::Hwnd& r) -> op::Info::Reply {
    if (!existing(c, r.hwnd)) return {};
    const Window* w = wm->get(r.hwnd);
    return {w->className, w->title, w->pid, w->tid, w->style, w->exStyle, wire(w->rect), w->visible, w->parent};
  });

  board.handle<op::Find>([=](Call&, const op::Find::Request& r) -> op::Hwnd {
    // An absent filter differs from an empty one: without hasTitle any title matches, while
    // hasTitle with an empty title matches just windows whose title is empty.
    return {wm->find(r.hasClass ? std::optional(r.className) : std::nullopt,
                     r.hasTitle ? std::optional(r.title) : std::nullopt)};
  });

  board.handle<op::SetTitle>([=](Call& c, const op::SetTitle::Request& r) {
    if (!existing(c, r.hwnd)) return;
    wm->setTitle(r.hwnd, r.title);
    // No activation is passed because a title cannot move the foreground. Settling still matters,
    // since a waiter may be checking for this title.
    svc->settle();
  });

  board.handle<op::SetStyles>([=](Call& c, const op::SetStyles::Request& r) {
    // Styles can be changed just by the owning process, unlike title, visibility, rectangle and
    // z-order, which take any existing window.
    if (!owned(c, r.hwnd)) return;
    wm->setStyle(r.hwnd, r.style);
    wm->setExStyle(r.hwnd, r.exStyle);
    svc->settle();
  });

  board.handle<op::Show>([=](Call& c, const op::Show::Request& r) {
    if (!existing(c, r.hwnd)) return;
    Activation a;
    wm->setVisible(r.hwnd, r.visible, r.activate, &a);
    // The owner hears of its new shown state before settling posts the activation messages that
    // may follow from it.
    tellOwner(c, r.hwnd);
    svc->settle(a);
  });

  board.handle<op::SetRect>([=](Call& c, const op::SetRect::Request& r) {
    if (!existing(c, r.hwnd)) return;
    wm->setRect(r.hwnd, rectOf(r.rect));
    tellOwner(c, r.hwnd);
    svc->settle();
  });

  board.handle<op::Place>([=](Call& c, const op::Place::Request& r) {
    if (!existing(c, r.hwnd)) return;
    // The value comes off the wire, so it is range-checked before it reaches the switch in
    // place(), which has no default case.
    if (r.place > ZPlace::NoTopmost) return c.fail(proto::kErrorInvalidParameter);
    wm->place(r.hwnd, r.place);
    svc->settle();
  });

  board.handle<op::SetForeground>([=](Call& c, const op::SetForeground::Request& r) -> op::Hwnd {
    if (!existing(c, r.hwnd)) return {};
    // A paint request for a covered window leaves the foreground alone. Previous and current are
    // then equal, so no activation messages go out and the reply names the unchanged foreground
    // window.
    Activation a = r.fromPaint ? wm->setForegroundFromPaint(r.hwnd) : wm->setForeground(r.hwnd);
    svc->settle(a);
    return {a.previous};
  });

  board.handle<op::Foreground>([=](Call&, const proto::Empty&) -> op::Hwnd { return {wm->foreground()}; });

  board.handle<op::LastActivePopup>([=](Call& c, const op::Hwnd& r) -> op::Hwnd {
    if (!existing(c, r.hwnd)) return {};
    return {wm->lastActivePopup(r.hwnd)};
  });

  board.handle<op::SetFocus>([=](Call& c, const op::Hwnd& r) -> op::Hwnd {
    // Zero is a valid request that clears the calling thread's focus, so it skips the existence
    // check.
    if (r.hwnd && !existing(c, r.hwnd)) return {};
    return {wm->setFocus(c.thread, r.hwnd)};
  });

  board.handle<op::Focus>([=](Call& c, const proto::Empty&) -> op::Hwnd { return {wm->focus(c.thread)}; });

  board.handle<op::SetCapture>([=](Call& c, const op::Hwnd& r) -> op::Hwnd {
    if (!existing(c, r.hwnd)) return {};
    // There is one capture for the whole board, so the previous holder returned here may belong to
    // another process.
    return {wm->setCapture(r.hwnd)};
  });

  board.handle<op::ReleaseCapture>([=](Call&, const proto::Empty&) -> op::Hwnd { return {wm->releaseCapture()}; });

  board.handle<op::Capture>([=](Call&, const proto::Empty&) -> op::Hwnd { return {wm->capture()}; });

  board.handle<op::RegisterMessage>([=](Call& c, const op::RegisterMessage::Request& r) -> op::RegisterMessage::Reply {
    uint32_t atom = svc->atoms().add(r.name);
    // Atom 0 means the name was not registered.
    if (!atom) c.fail(proto::kErrorInvalidParameter);
    return {atom};
  });

  board.handle<op::Post>([=](Call& c, const op::Message& m) {
    if (existing(c, m.hwnd)) svc->post(m.hwnd, m.msg, m.wParam, m.lParam, c.process.pid);
  });

  board.handle<op::Send>([=](Call& c, const op::Message& m) {
    // The requester's answer is deferred because it depends on the target's thread, which replies
    // later through SendReply.
    board::PendingReply pending = c.defer();
    auto answer = [pending](bool delivered, int64_t result) {
      pending.reply(proto::encodeReply(op::Send::Reply{delivered, result}));
    };
    // A false return means the callback was not kept, so it is called here with delivered false. A
    // missing window thus yields an undelivered reply rather than an error. Passing a copy of the
    // callback keeps the local one usable for this.
    if (!svc->send(m.hwnd, m.msg, m.wParam, m.lParam, c.process.pid, answer)) answer(false, 0);
  });

  board.handle<op::SendReply>(
      [=](Call& c, const op::SendReply::Request& r) { svc->sendReplied(c.process.pid, r.token, r.result, r.taken); });

  board.handle<op::SurfaceSocket>(
      [=](Call&, const proto::Empty&) -> op::SurfaceSocket::Reply { return {svc->surfaces().path()}; });

  board.handle<op::Damage>([=](Call& c, const op::Damage::Request& r) {
    const Window* w = wm->get(r.hwnd);
    // Damage for a window that is gone or belongs to another process is ignored without an error,
    // as a late report can follow a destroy.
    if (w && w->pid == c.process.pid) svc->damage();
  });

  board.handle<op::Compose>([=](Call&, const proto::Empty&) -> op::Compose::Reply {
    // Any pending damage is composed first, so the number returned belongs to a frame that
    // includes it.
    svc->frame();
    return {svc->frameNumber()};
  });

  // The owner is not used: the box is system-modal over the whole screen either way.
  board.handle<op::ShowMessageBox>([=](Call& c, const op::ShowMessageBox::Request& r) {
    BoxRequest box;
    // The reply to this op does not carry the user's choice. That comes later as a BoxDone event
    // to the thread recorded here, and the client's own id lets it match the two.
    box.clientId = r.boxId;
    box.type = r.type;
    box.caption = r.caption;
    box.text = r.text;
    box.pid = c.process.pid;
    box.thread = c.thread;
    svc->openBox(std::move(box));
  });

  board.handle<op::Calibrate>([=](Call& c, const op::Calibrate::Request& r) {
    BoxRequest box;
    box.clientId = r.boxId;
    box.pid = c.process.pid;
    box.thread = c.thread;
    // Type, caption and text keep their defaults. Completion comes back by the same BoxDone path
    // as for a message box.
    box.calibration = true;
    svc->openBox(std::move(box));
  });
}

}  // namespace zel::wm
