#include "window/board_server.h"

#include "ce/errors.h"
#include "ce/process.h"
#include "proto/window_ops.h"
#include "window/inbound.h"
#include "window/local_window.h"

namespace ce::win {

namespace proto = zel::proto;
namespace op = zel::proto::window;

namespace {

uint32_t wire(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
HWND hwndOf(uint32_t v) { return reinterpret_cast<HWND>(uintptr_t{v}); }

proto::Writer& putRect(proto::Writer& w, const RECT& r) { return w.i32(r.left).i32(r.top).i32(r.right).i32(r.bottom); }

// A message the board delivers to one of this process's windows.
struct Delivery {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD sender;
};

Delivery readDelivery(proto::Reader& in) {
  Delivery d;
  d.hwnd = hwndOf(in.u32());
  d.msg = in.u32();
  d.wParam = static_cast<WPARAM>(in.u64());
  d.lParam = static_cast<LPARAM>(in.i64());
  d.sender = in.u32();
  return d;
}

RECT getRect(proto::Reader& in) {
  RECT r;
  r.left = in.i32();
  r.top = in.i32();
  r.right = in.i32();
  r.bottom = in.i32();
  return r;
}

}  // namespace

BoardWindowServer::BoardWindowServer(Connection& connection) : connection_(connection), surfaces_(connection) {
  installEventHandlers();
}

// Every delivery runs on the thread that owns the window, which the board addressed
// it to; the board answers a window's creation before it delivers anything to it, so
// the window is always in the registry by then.
void BoardWindowServer::installEventHandlers() {
  connection_.setThreadEventHandler(op::DeliverPosted, [](const proto::Frame& f) {
    auto in = f.reader();
    Delivery d = readDelivery(in);
    if (in.complete()) deliverPosted(d.hwnd, d.msg, d.wParam, d.lParam, d.sender);
  });
  auto replier = [this](uint64_t token) {
    return [this, token](std::optional<LRESULT> r) {
      proto::Writer w;
      w.u64(token).i64(r.value_or(0)).u8(r.has_value());
      connection_.notify(op::SendReply, w);
    };
  };
  connection_.setThreadEventHandler(op::DeliverSent, [replier](const proto::Frame& f) {
    auto in = f.reader();
    uint64_t token = in.u64();
    Delivery d = readDelivery(in);
    if (in.complete()) deliverSent(d.hwnd, d.msg, d.wParam, d.lParam, d.sender, replier(token));
  });
  // The window's thread has ended: the sender gets 0 rather than waiting.
  connection_.setProcessEventHandler(op::DeliverSent, [replier](const proto::Frame& f) {
    auto in = f.reader();
    uint64_t token = in.u64();
    readDelivery(in);
    if (in.complete()) replier(token)(std::nullopt);
  });
  connection_.setThreadEventHandler(op::Exposure, [](const proto::Frame& f) {
    auto in = f.reader();
    HWND hwnd = hwndOf(in.u32());
    bool visible = in.u8() != 0;
    if (in.complete()) setHasVisiblePart(hwnd, visible);
  });
  connection_.setThreadEventHandler(op::BoxDone, [this](const proto::Frame& f) {
    auto in = f.reader();
    uint64_t id = in.u64();
    uint32_t result = in.u32();
    if (in.complete()) complete(id, result);
  });
  connection_.setProcessEventHandler(op::ForegroundChanged, [this](const proto::Frame& f) {
    auto in = f.reader();
    HWND hwnd = hwndOf(in.u32());
    if (!in.complete()) return;
    std::lock_guard lock(foregroundMutex_);
    foreground_ = hwnd;
    foregroundKnown_ = true;
  });
}

std::pair<uint64_t, std::shared_ptr<Completion>> BoardWindowServer::expect() {
  auto c = std::make_shared<Completion>();
  std::lock_guard lock(pendingMutex_);
  uint64_t id = nextPending_++;
  pending_[id] = Pending{c, ThreadQueue::current()};
  return {id, c};
}

void BoardWindowServer::complete(uint64_t id, int64_t value) {
  Pending p;
  {
    std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    p = std::move(it->second);
    pending_.erase(it);
  }
  p.completion->value = value;
  p.completion->done = true;
  if (auto q = p.waiter.lock()) q->wake();
}

HWND BoardWindowServer::hwndCall(proto::Op o, const proto::Writer& request) {
  BoardReply r = connection_.call(o, request);
  if (r.error) {
    SetLastError(r.error);
    return nullptr;
  }
  auto in = r.fields();
  uint32_t h = in.u32();
  return in.complete() ? hwndOf(h) : nullptr;
}

HWND BoardWindowServer::create(const WindowInfo& spec) {
  proto::Writer w;
  w.u32(wire(spec.parent)).u32(spec.style).u32(spec.exStyle);
  putRect(w, spec.rect).str(spec.className).str(spec.title);
  return hwndCall(op::Create, w);
}

void BoardWindowServer::destroy(HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  connection_.call(op::Destroy, w);
}

std::optional<WindowInfo> BoardWindowServer::info(HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  BoardReply r = connection_.call(op::Info, w);
  if (r.error) return std::nullopt;
  auto in = r.fields();
  WindowInfo info;
  info.hwnd = hwnd;
  info.className = in.str();
  info.title = in.str();
  info.pid = in.u32();
  info.tid = in.u32();
  info.style = in.u32();
  info.exStyle = in.u32();
  info.rect = getRect(in);
  info.visible = in.u8() != 0;
  info.parent = hwndOf(in.u32());
  if (!in.complete()) return std::nullopt;
  return info;
}

HWND BoardWindowServer::find(const char* className, const char* title) {
  proto::Writer w;
  w.u8(className != nullptr).str(className ? className : "").u8(title != nullptr).str(title ? title : "");
  return hwndCall(op::Find, w);
}

bool BoardWindowServer::setTitle(HWND hwnd, const std::string& title) {
  proto::Writer w;
  w.u32(wire(hwnd)).str(title);
  BoardReply r = connection_.call(op::SetTitle, w);
  if (r.error) SetLastError(r.error);
  return r.error == 0;
}

bool BoardWindowServer::setStyles(HWND hwnd, DWORD style, DWORD exStyle) {
  proto::Writer w;
  w.u32(wire(hwnd)).u32(style).u32(exStyle);
  return connection_.call(op::SetStyles, w).error == 0;
}

bool BoardWindowServer::show(HWND hwnd, bool visible, bool activate) {
  proto::Writer w;
  w.u32(wire(hwnd)).u8(visible).u8(activate);
  return connection_.call(op::Show, w).error == 0;
}

bool BoardWindowServer::setRect(HWND hwnd, const RECT& rect) {
  proto::Writer w;
  w.u32(wire(hwnd));
  putRect(w, rect);
  return connection_.call(op::SetRect, w).error == 0;
}

bool BoardWindowServer::place(HWND hwnd, HWND insertAfter) {
  uint8_t where = insertAfter == HWND_BOTTOM      ? 1
                  : insertAfter == HWND_TOPMOST   ? 2
                  : insertAfter == HWND_NOTOPMOST ? 3
                                                  : 0;
  proto::Writer w;
  w.u32(wire(hwnd)).u8(where);
  return connection_.call(op::Place, w).error == 0;
}

HWND BoardWindowServer::setForeground(HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  return hwndCall(op::SetForeground, w);
}

HWND BoardWindowServer::foreground() {
  {
    std::lock_guard lock(foregroundMutex_);
    if (foregroundKnown_) return foreground_;
  }
  HWND asked = hwndCall(op::Foreground, proto::Writer());
  // A broadcast heard meanwhile is never older than the answer: every change is
  // broadcast before the board answers anything after it.
  std::lock_guard lock(foregroundMutex_);
  if (!foregroundKnown_) {
    foreground_ = asked;
    foregroundKnown_ = true;
  }
  return foreground_;
}

HWND BoardWindowServer::lastActivePopup(HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  return hwndCall(op::LastActivePopup, w);
}

// The board keeps focus per requesting thread, which is the thread asking here.
HWND BoardWindowServer::setFocus(DWORD, HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  return hwndCall(op::SetFocus, w);
}

HWND BoardWindowServer::focus(DWORD) { return hwndCall(op::Focus, proto::Writer()); }

HWND BoardWindowServer::setCapture(HWND hwnd) {
  proto::Writer w;
  w.u32(wire(hwnd));
  return hwndCall(op::SetCapture, w);
}

HWND BoardWindowServer::releaseCapture() { return hwndCall(op::ReleaseCapture, proto::Writer()); }

HWND BoardWindowServer::capture() { return hwndCall(op::Capture, proto::Writer()); }

UINT BoardWindowServer::registerMessage(const std::string& name) {
  proto::Writer w;
  w.str(name);
  BoardReply r = connection_.call(op::RegisterMessage, w);
  if (r.error) {
    SetLastError(r.error);
    return 0;
  }
  auto in = r.fields();
  uint32_t atom = in.u32();
  return in.complete() ? atom : 0;
}

bool BoardWindowServer::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  proto::Writer w;
  w.u32(wire(hwnd)).u32(msg).u64(wParam).i64(lParam);
  BoardReply r = connection_.call(op::Post, w);
  if (r.error) SetLastError(r.error);
  return r.error == 0;
}

std::optional<LRESULT> BoardWindowServer::send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  proto::Writer w;
  w.u32(wire(hwnd)).u32(msg).u64(wParam).i64(lParam);
  // Messages sent to this thread's windows meanwhile are handled while waiting, so
  // two programs sending to each other never deadlock.
  auto queue = ThreadQueue::current();
  BoardReply r = connection_.call(op::Send, w, [&queue] { queue->dispatchSent(); });
  if (r.error) {
    SetLastError(r.error);
    return std::nullopt;
  }
  auto in = r.fields();
  bool delivered = in.u8() != 0;
  int64_t result = in.i64();
  if (!in.complete()) {
    SetLastError(ERROR_BROKEN_PIPE);
    return std::nullopt;
  }
  if (!delivered) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  return result;
}

bool BoardWindowServer::attachSurface(HWND hwnd, int fd, int width, int height) {
  return surfaces_.pass(wire(hwnd), fd, width, height);
}

void BoardWindowServer::damage(HWND hwnd, const RECT& area) {
  proto::Writer w;
  w.u32(wire(hwnd));
  putRect(w, area);
  connection_.notify(op::Damage, w);
}

std::shared_ptr<Completion> BoardWindowServer::showMessageBox(HWND owner, const std::string& text,
                                                              const std::string& caption, UINT type) {
  auto [id, done] = expect();
  proto::Writer w;
  w.u64(id).u32(wire(owner)).u32(type).str(caption).str(text);
  if (!connection_.notify(op::ShowMessageBox, w)) {
    complete(id, 0);
    SetLastError(ERROR_BROKEN_PIPE);
    return nullptr;
  }
  return done;
}

std::shared_ptr<Completion> BoardWindowServer::calibrate() {
  auto [id, done] = expect();
  proto::Writer w;
  w.u64(id);
  if (!connection_.notify(op::Calibrate, w)) {
    complete(id, 0);
    SetLastError(ERROR_BROKEN_PIPE);
    return nullptr;
  }
  return done;
}

}  // namespace ce::win
