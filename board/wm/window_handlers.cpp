// The window ops of the board protocol, served over the window service.
#include "wm/window_handlers.h"

#include "core/win32_errors.h"
#include "proto/window_ops.h"
#include "wm/window_service.h"

namespace zel::wm {

namespace op = proto::window;
using board::Call;

namespace {

using board::kErrorAccessDenied;
using board::kErrorInvalidParameter;
using board::kErrorInvalidWindowHandle;

Rect readRect(proto::Reader& in) {
  Rect r;
  r.left = in.i32();
  r.top = in.i32();
  r.right = in.i32();
  r.bottom = in.i32();
  return r;
}

proto::Writer& writeRect(proto::Writer& w, const Rect& r) { return w.i32(r.left).i32(r.top).i32(r.right).i32(r.bottom); }

void replyHwnd(Call& c, Hwnd h) {
  proto::Writer w = proto::replyPayload(0);
  w.u32(h);
  c.reply(w);
}

}  // namespace

void installWindowHandlers(board::Board& board, WindowService& service) {
  // Handlers outlive this function: they hold pointers, never references to its locals.
  WindowManager* wm = &service.windows();
  WindowService* svc = &service;
  board::Board* brd = &board;
  auto on = [brd](proto::Op o, std::function<void(Call&)> fn) { brd->registerHandler(o, std::move(fn)); };
  // A window that exists, else the call fails with the invalid-handle error.
  auto existing = [wm](Call& c, Hwnd h) {
    if (wm->exists(h)) return true;
    c.fail(kErrorInvalidWindowHandle);
    return false;
  };

  on(op::Create, [=](Call& c) {
    WindowSpec s;
    s.parent = c.in.u32();
    s.style = c.in.u32();
    s.exStyle = c.in.u32();
    s.rect = readRect(c.in);
    s.className = c.in.str();
    s.title = c.in.str();
    if (!c.valid()) return;
    if (s.className.empty()) return c.fail(kErrorInvalidParameter);
    s.pid = c.process.pid;
    s.tid = c.thread;
    Activation a;
    Hwnd h = wm->create(s, &a);
    // Answered before anything is delivered to the window, so its creator knows it by then.
    replyHwnd(c, h);
    svc->settle(a);
  });

  on(op::Destroy, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    if (wm->get(h)->pid != c.process.pid) return c.fail(kErrorAccessDenied);
    Activation a;
    svc->windowGone(wm->destroy(h, &a));
    svc->settle(a);
  });

  on(op::Info, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    const Window* win = wm->get(h);
    proto::Writer w = proto::replyPayload(0);
    w.str(win->className).str(win->title).u32(win->pid).u32(win->tid).u32(win->style).u32(win->exStyle);
    writeRect(w, win->rect).u8(win->visible).u32(win->parent);
    c.reply(w);
  });

  on(op::Find, [=](Call& c) {
    bool hasClass = c.in.u8() != 0;
    std::string cls = c.in.str();
    bool hasTitle = c.in.u8() != 0;
    std::string title = c.in.str();
    if (!c.valid()) return;
    replyHwnd(c, wm->find(hasClass ? std::optional(cls) : std::nullopt, hasTitle ? std::optional(title) : std::nullopt));
  });

  on(op::SetTitle, [=](Call& c) {
    Hwnd h = c.in.u32();
    std::string title = c.in.str();
    if (!c.valid() || !existing(c, h)) return;
    wm->setTitle(h, title);
    svc->settle();
  });

  on(op::SetStyles, [=](Call& c) {
    Hwnd h = c.in.u32();
    uint32_t style = c.in.u32(), exStyle = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    if (wm->get(h)->pid != c.process.pid) return c.fail(kErrorAccessDenied);
    wm->setStyle(h, style);
    wm->setExStyle(h, exStyle);
    svc->settle();
  });

  on(op::Show, [=](Call& c) {
    Hwnd h = c.in.u32();
    bool visible = c.in.u8() != 0, activate = c.in.u8() != 0;
    if (!c.valid() || !existing(c, h)) return;
    Activation a;
    wm->setVisible(h, visible, activate, &a);
    svc->settle(a);
  });

  on(op::SetRect, [=](Call& c) {
    Hwnd h = c.in.u32();
    Rect r = readRect(c.in);
    if (!c.valid() || !existing(c, h)) return;
    wm->setRect(h, r);
    svc->settle();
  });

  on(op::Place, [=](Call& c) {
    Hwnd h = c.in.u32();
    uint8_t where = c.in.u8();
    if (!c.valid() || !existing(c, h)) return;
    if (where > 3) return c.fail(kErrorInvalidParameter);
    wm->place(h, static_cast<ZPlace>(where));
    svc->settle();
  });

  on(op::SetForeground, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    Activation a = wm->setForeground(h);
    svc->settle(a);
    replyHwnd(c, a.previous);
  });

  on(op::Foreground, [=](Call& c) {
    if (c.valid()) replyHwnd(c, wm->foreground());
  });

  on(op::LastActivePopup, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    replyHwnd(c, wm->lastActivePopup(h));
  });

  on(op::SetFocus, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid()) return;
    if (h && !existing(c, h)) return;
    replyHwnd(c, wm->setFocus(c.thread, h));
  });

  on(op::Focus, [=](Call& c) {
    if (c.valid()) replyHwnd(c, wm->focus(c.thread));
  });

  on(op::SetCapture, [=](Call& c) {
    Hwnd h = c.in.u32();
    if (!c.valid() || !existing(c, h)) return;
    replyHwnd(c, wm->setCapture(h));
  });

  on(op::ReleaseCapture, [=](Call& c) {
    if (c.valid()) replyHwnd(c, wm->releaseCapture());
  });

  on(op::Capture, [=](Call& c) {
    if (c.valid()) replyHwnd(c, wm->capture());
  });

  on(op::RegisterMessage, [=](Call& c) {
    std::string name = c.in.str();
    if (!c.valid()) return;
    uint32_t atom = svc->atoms().add(name);
    if (!atom) return c.fail(kErrorInvalidParameter);
    proto::Writer w = proto::replyPayload(0);
    w.u32(atom);
    c.reply(w);
  });

  on(op::Post, [=](Call& c) {
    Hwnd h = c.in.u32();
    uint32_t msg = c.in.u32();
    uint64_t wp = c.in.u64();
    int64_t lp = c.in.i64();
    if (!c.valid() || !existing(c, h)) return;
    svc->post(h, msg, wp, lp, c.process.pid);
  });

  on(op::Send, [=](Call& c) {
    Hwnd h = c.in.u32();
    uint32_t msg = c.in.u32();
    uint64_t wp = c.in.u64();
    int64_t lp = c.in.i64();
    if (!c.valid()) return;
    board::PendingReply pending = c.defer();
    auto answer = [pending](bool delivered, int64_t result) {
      proto::Writer w = proto::replyPayload(0);
      w.u8(delivered).i64(result);
      pending.reply(w);
    };
    if (!svc->send(h, msg, wp, lp, c.process.pid, answer)) answer(false, 0);
  });

  on(op::SendReply, [=](Call& c) {
    uint64_t token = c.in.u64();
    int64_t result = c.in.i64();
    bool taken = c.in.u8() != 0;
    if (c.valid()) svc->sendReplied(c.process.pid, token, result, taken);
  });

  on(op::SurfaceSocket, [=](Call& c) {
    if (!c.valid()) return;
    proto::Writer w = proto::replyPayload(0);
    w.str(svc->surfaces().path());
    c.reply(w);
  });

  on(op::Damage, [=](Call& c) {
    Hwnd h = c.in.u32();
    readRect(c.in);
    if (!c.valid()) return;
    const Window* win = wm->get(h);
    if (win && win->pid == c.process.pid) svc->damage();
  });

  on(op::Compose, [=](Call& c) {
    if (!c.valid()) return;
    svc->frame();
    proto::Writer w = proto::replyPayload(0);
    w.u64(svc->frameNumber());
    c.reply(w);
  });

  on(op::ShowMessageBox, [=](Call& c) {
    BoxRequest r;
    r.clientId = c.in.u64();
    c.in.u32();  // the owner: the box is system-modal over the whole screen either way
    r.type = c.in.u32();
    r.caption = c.in.str();
    r.text = c.in.str();
    if (!c.valid()) return;
    r.pid = c.process.pid;
    r.thread = c.thread;
    svc->openBox(std::move(r));
  });

  on(op::Calibrate, [=](Call& c) {
    BoxRequest r;
    r.clientId = c.in.u64();
    if (!c.valid()) return;
    r.pid = c.process.pid;
    r.thread = c.thread;
    r.calibration = true;
    svc->openBox(std::move(r));
  });
}

}  // namespace zel::wm
