/*
 * Connects the window manager to the processes, the input and the screen. Changes made in the
 * manager are followed by settle(), which turns the accumulated state into events, activation
 * messages and damage, and then looks at the waiters. Damage is gathered and composed once per
 * turn of the loop, from a scene built out of the manager's z-order, the mapped surfaces and the
 * boxes. Messages go to the thread that owns the target window; sent ones stay in a table under a
 * token until answered or until the target process ends.
 */
#include "wm/window_service.h"

#include <unistd.h>

#include "proto/window_ops.h"
#include "proto/window_values.h"

namespace zel::wm {

namespace op = proto::window;

namespace {
using op::kMkLButton;
using op::kWaActive;
using op::kWaInactive;
using op::kWmActivate;
using op::kWmKeyDown;
using op::kWmKeyUp;
using op::kWmLButtonDown;
using op::kWmLButtonUp;
using op::kWmMouseMove;
// Repeat count 1; the key-up also carries the previous-state and transition bits.
constexpr int64_t kKeyDownFlags = 1;
// Bits 31 and 30 plus the count of 1. In 64 bits the value stays positive and is not
// sign-extended.
constexpr int64_t kKeyUpFlags = 0xC0000001;

// Packs x into the low and y into the high 16 bits. The narrowing cast keeps a negative x out of
// y's half: -1,2 becomes 0x0002FFFF. Negative values arise when a captured touch lies left of or
// above the window.
int64_t pointParam(int x, int y) {
  return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

WindowService* g_service = nullptr;
}  // namespace

WindowService* windowService() { return g_service; }

uint32_t WindowService::boardPid() { return static_cast<uint32_t>(::getpid()); }

WindowService::WindowService(board::Board& board)
    : board_(board),
      wm_(Rect{0, 0, kWidth, kHeight}),
      surfaces_(
          board.loop(),
          [this](uint32_t pid, uint32_t id) {
            // A surface id is a window handle, and this accepts it just for the process that owns
            // the window.
            const Window* w = wm_.get(id);
            return w && w->pid == pid;
          },
          [this](uint32_t) { damage(); }),
      boxes_([this](const BoxRequest& box, uint32_t result) {
        // The process may have ended while its box was open. There is then nobody to notify, but
        // the screen still has to be redrawn.
        if (auto p = board_.processes().find(box.pid)) {
          board_.sendEvent(*p, box.thread, op::BoxDone::id, proto::encode(op::BoxDone::Payload{box.clientId, result}));
        }
        damage();
      }),
      compositor_(kWidth, kHeight) {
  g_service = this;
}

bool WindowService::start(std::string& error) {
  // The surface socket sits beside the client socket: for /tmp/x/client.sock the directory is
  // /tmp/x.
  std::string dir = board_.clientSocket().substr(0, board_.clientSocket().rfind('/'));
  if (!surfaces_.listen(dir + "/surface.sock")) {
    error = "cannot listen at " + dir + "/surface.sock";
    return false;
  }
  return true;
}

// A non-null result also proves that the window exists, which is why callers then use
// wm_.get(hwnd) without a check.
std::shared_ptr<board::Process> WindowService::ownerOf(Hwnd hwnd) {
  const Window* w = wm_.get(hwnd);
  return w ? board_.processes().find(w->pid) : nullptr;
}

// Call this after a change to the window manager, when its state is consistent again.
void WindowService::settle(const Activation& activation) {
  for (const ExposureChange& e : wm_.takeExposureChanges()) {
    if (auto p = ownerOf(e.hwnd)) {
      board_.sendEvent(*p, wm_.get(e.hwnd)->tid, op::Exposure::id,
                       proto::encode(op::Exposure::Payload{e.hwnd, e.hasVisiblePart}));
    }
  }
  // The comparison is with the last foreground broadcast, not with the activation passed in, so a
  // move is announced even when the caller passes none.
  if (wm_.foreground() != broadcastForeground_) {
    broadcastForeground_ = wm_.foreground();
    board_.broadcastEvent(op::ForegroundChanged::id, proto::encode(op::Hwnd{broadcastForeground_}));
  }
  if (activation.changed()) {
    // The window losing activation is told first, and each message names the other window. If the
    // previous one was destroyed, post finds no owner and sends nothing.
    if (activation.previous) post(activation.previous, kWmActivate, kWaInactive, activation.current, boardPid());
    if (activation.current) post(activation.current, kWmActivate, kWaActive, activation.previous, boardPid());
  }
  // Without a new generation no frame is requested, so a call that changed nothing visible costs
  // no composing.
  if (wm_.generation() != seenGeneration_) {
    seenGeneration_ = wm_.generation();
    damage();
  }
  // Waiters come last, so their checks see the state after the steps above.
  checkWaiters();
}

bool WindowService::post(Hwnd hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t senderPid) {
  auto p = ownerOf(hwnd);
  if (!p) return false;
  board_.sendEvent(*p, wm_.get(hwnd)->tid, op::DeliverPosted::id,
                   proto::encode(op::DeliverPosted::Payload{{hwnd, msg, wParam, lParam}, senderPid}));
  return true;
}

// Returns false without keeping or calling done when the target has no owner; the caller must then
// answer itself.
bool WindowService::send(Hwnd hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t senderPid, SendDone done) {
  auto p = ownerOf(hwnd);
  if (!p) return false;
  uint64_t token = nextToken_++;
  // The entry is stored before the event goes out, so a reply finds its token.
  sends_[token] = PendingSend{p->pid, std::move(done)};
  board_.sendEvent(*p, wm_.get(hwnd)->tid, op::DeliverSent::id,
                   proto::encode(op::DeliverSent::Payload{token, {hwnd, msg, wParam, lParam}, senderPid}));
  return true;
}

void WindowService::sendReplied(uint32_t pid, uint64_t token, int64_t result, bool taken) {
  auto it = sends_.find(token);
  // Only the process the message went to can answer it.
  if (it == sends_.end() || it->second.targetPid != pid) return;
  SendDone done = std::move(it->second.done);
  // The entry is removed before the callback runs, so a second reply with the same token finds
  // nothing and the callback may start new sends.
  sends_.erase(it);
  done(taken, result);
}

void WindowService::windowGone(const std::vector<Hwnd>& gone) {
  for (Hwnd h : gone) surfaces_.drop(h);
}

void WindowService::processGone(uint32_t pid) {
  Activation a;
  windowGone(wm_.destroyProcess(pid, &a));
  boxes_.closeProcess(pid);
  std::vector<SendDone> orphaned;
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (it->second.targetPid == pid) {
      orphaned.push_back(std::move(it->second.done));
      it = sends_.erase(it);
    } else {
      ++it;
    }
  }
  // Senders waiting on the dead process get an undelivered answer. The callbacks run after the
  // loop because one that touched the table could upset the iteration.
  for (auto& done : orphaned) done(false, 0);
  settle(a);
  // Closed boxes do not advance the window generation, so settle alone might not redraw the
  // screen.
  damage();
}

void WindowService::touch(TouchAction action, Point p) {
  // While a box is open it takes the touch, and nothing reaches the windows even if the box did
  // not react.
  if (!boxes_.empty()) {
    if (boxes_.touch(action, p)) damage();
    return;
  }
  Hwnd target = wm_.touchTarget(p);
  if (!target) return;
  Rect r = wm_.screenRect(target);
  uint32_t msg = action == TouchAction::Down ? kWmLButtonDown : action == TouchAction::Up ? kWmLButtonUp : kWmMouseMove;
  uint64_t buttons = action == TouchAction::Up ? 0 : kMkLButton;
  // Coordinates are relative to the target: a touch at 130,215 on a window whose corner is 110,205
  // arrives as 20,10.
  post(target, msg, buttons, pointParam(p.x - r.left, p.y - r.top), boardPid());
}

void WindowService::key(uint32_t virtualKey) {
  Hwnd target = wm_.keyTarget();
  if (!target) return;
  post(target, kWmKeyDown, virtualKey, kKeyDownFlags, boardPid());
  post(target, kWmKeyUp, virtualKey, kKeyUpFlags, boardPid());
}

void WindowService::openBox(BoxRequest request) {
  auto p = board_.processes().find(request.pid);
  std::string who = p ? p->exeName : "board";
  if (request.calibration)
    board_.log().write(who, "touch calibration");
  else
    board_.log().write(who, "message box \"" + request.caption + "\": " + request.text);
  // The request is moved away here, so logging has to read it beforehand.
  uint64_t id = boxes_.open(std::move(request));
  if (autoAnswer_) boxes_.answer(id);
  damage();
}

void WindowService::damage() {
  compositor_.damage();
  composeSoon();
}

void WindowService::composeSoon() {
  // Ten damage calls in one turn of the loop schedule a single timer.
  if (composeScheduled_) return;
  composeScheduled_ = true;
  // Everything that arrived in this turn of the loop lands in one frame.
  board_.loop().addTimer(std::chrono::milliseconds(0), [this] {
    // Cleared before composing, so damage raised by a frame listener can schedule the next frame.
    composeScheduled_ = false;
    composeNow();
  });
}

void WindowService::composeNow() {
  // A direct call to frame() may have composed already, and the pending timer then has nothing to
  // do.
  if (!compositor_.damaged()) return;
  compositor_.compose(scene());
  // The copy lets a listener add or remove listeners while the loop runs.
  auto listeners = frameListeners_;
  for (auto& [id, l] : listeners) l(compositor_.frame(), compositor_.frameNumber());
}

const std::vector<uint32_t>& WindowService::frame() {
  composeNow();
  return compositor_.frame();
}

void WindowService::setBrightness(int percent) {
  if (percent == brightness_) return;
  brightness_ = percent;
  damage();
}

uint64_t WindowService::onFrame(FrameListener listener) {
  uint64_t id = nextListener_++;
  frameListeners_[id] = std::move(listener);
  return id;
}

// Adds the parent before its children, so children are drawn over it, each clipped to what its
// ancestors leave. In a parent at 0,0,100,100 a child at 80,0,130,50 gets the clip 80,0,100,50. A
// window without a surface adds no layer, but its children are still visited.
void WindowService::addWindowLayers(Hwnd hwnd, const Rect& clip, Scene& scene) const {
  const Window* w = wm_.get(hwnd);
  if (!w || !w->visible) return;
  Rect r = wm_.screenRect(hwnd);
  Rect mine = intersect(r, clip);
  if (mine.empty()) return;
  if (const MappedSurface* s = surfaces_.find(hwnd)) scene.windows.push_back({r, s->view(), mine});
  for (Hwnd child : wm_.children(hwnd)) addWindowLayers(child, mine, scene);
}

Scene WindowService::scene() const {
  Scene s;
  const auto& z = wm_.zOrder();
  // The z-order is front first, so it is walked backwards to paint from back to front.
  for (auto it = z.rbegin(); it != z.rend(); ++it) addWindowLayers(*it, Rect{0, 0, kWidth, kHeight}, s);
  if (video_) s.video = video_();
  if (overlays_) s.overlays = overlays_();
  s.boxes = boxes_.layers();
  s.brightnessPercent = brightness_;
  return s;
}

// The check doubles as the success action: when it returns true the wait is over and nothing else
// is called. A timeout of 0 sets no timer, so the wait has no limit.
void WindowService::waitFor(std::function<bool()> check, uint32_t timeoutMs, std::function<void()> timedOut) {
  if (check()) return;
  uint64_t id = nextWaiter_++;
  auto waiter = std::make_shared<Waiter>(Waiter{std::move(check), std::move(timedOut), 0});
  if (timeoutMs)
    waiter->timer = board_.loop().addTimer(std::chrono::milliseconds(timeoutMs), [this, id] {
      auto it = waiters_.find(id);
      if (it == waiters_.end()) return;
      // This reference keeps the waiter alive after its erasure, while its callback runs.
      auto w = it->second;
      waiters_.erase(it);
      w->timedOut();
    });
  waiters_[id] = waiter;
}

void WindowService::checkWaiters() {
  std::vector<uint64_t> satisfied;
  for (auto& [id, w] : waiters_)
    if (w->check()) satisfied.push_back(id);
  // Erasing happens in a second pass, as doing it inside the first would invalidate the loop.
  for (uint64_t id : satisfied) {
    auto it = waiters_.find(id);
    if (it == waiters_.end()) continue;
    // Without this the timeout would still fire later for a finished wait. Timer 0 means none was
    // set.
    if (it->second->timer) board_.loop().cancelTimer(it->second->timer);
    waiters_.erase(it);
  }
}

}  // namespace zel::wm
