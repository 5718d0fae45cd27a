// The board's window service: the window manager of every process, the atom table,
// delivery of messages between processes, window surfaces, the composed screen, the
// system boxes and input. Lives on the board's loop thread; the handlers, control
// verbs and the page reach it through windowService().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "wm/atom_table.h"
#include "wm/compositor.h"
#include "wm/surface_store.h"
#include "wm/system_boxes.h"
#include "wm/window_manager.h"

namespace zel::wm {

// A source of overlay planes laid over the windows (the overlay surfaces of the
// programs); asked on every composition.
using OverlaySource = std::function<std::vector<OverlayPlane>()>;
// The video plane (the picture of the video input), between windows and overlays;
// nothing while no video is shown. Asked on every composition.
using VideoSource = std::function<std::optional<Layer>()>;

class WindowService {
 public:
  static constexpr int kWidth = proto::window::kScreenWidth;
  static constexpr int kHeight = proto::window::kScreenHeight;

  explicit WindowService(board::Board& board);
  bool start(std::string& error);

  board::Board& board() { return board_; }
  WindowManager& windows() { return wm_; }
  AtomTable& atoms() { return atoms_; }
  SurfaceStore& surfaces() { return surfaces_; }
  SystemBoxes& boxes() { return boxes_; }

  // After any change to the window manager: tells the windows concerned what it did
  // to their visibility and activation, damages the screen, checks the waiters.
  void settle(const Activation& activation = {});

  // The sender of what the board itself delivers (input, activation, control verbs):
  // never the receiver's own process, so no pointer parameter is trusted from it.
  static uint32_t boardPid();

  // Delivery to the thread that owns the window.
  bool post(Hwnd hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t senderPid);
  // `done` runs once: delivered with the result, or not when the window or its
  // process went away first. False (and `done` not run) when the window does not exist.
  using SendDone = std::function<void(bool delivered, int64_t result)>;
  bool send(Hwnd hwnd, uint32_t msg, uint64_t wParam, int64_t lParam, uint32_t senderPid, SendDone done);
  // A reply from process `pid` to the send it received as `token`; not `taken` when
  // no window procedure there handled it.
  void sendReplied(uint32_t pid, uint64_t token, int64_t result, bool taken);

  void processGone(uint32_t pid);
  void windowGone(const std::vector<Hwnd>& gone);

  // Input, as the touch screen and a keyboard make it.
  void touch(TouchAction action, Point p);
  void key(uint32_t virtualKey);

  // Message boxes and the calibration screen. In auto mode each is logged and answered at once.
  void openBox(BoxRequest request);
  void setAutoAnswer(bool on) { autoAnswer_ = on; }

  // The screen.
  void damage();
  // Composes now when anything changed; the frame.
  const std::vector<uint32_t>& frame();
  uint64_t frameNumber() const { return compositor_.frameNumber(); }
  void setBrightness(int percent);
  void setOverlaySource(OverlaySource source) { overlays_ = std::move(source); }
  void setVideoSource(VideoSource source) { video_ = std::move(source); }
  // Called on the loop thread after each composed frame.
  using FrameListener = std::function<void(const std::vector<uint32_t>& frame, uint64_t number)>;
  uint64_t onFrame(FrameListener listener);
  void removeFrameListener(uint64_t id) { frameListeners_.erase(id); }

  // Runs `check` after every change until it returns true, or calls `timedOut` after
  // `timeoutMs` (never when 0).
  void waitFor(std::function<bool()> check, uint32_t timeoutMs, std::function<void()> timedOut);

 private:
  struct PendingSend {
    uint32_t targetPid;
    SendDone done;
  };
  struct Waiter {
    std::function<bool()> check;
    std::function<void()> timedOut;
    board::EventLoop::TimerId timer = 0;
  };

  void composeSoon();
  void composeNow();
  Scene scene() const;
  void addWindowLayers(Hwnd hwnd, const Rect& clip, Scene& scene) const;
  void checkWaiters();
  std::shared_ptr<board::Process> ownerOf(Hwnd hwnd);

  board::Board& board_;
  WindowManager wm_;
  AtomTable atoms_;
  SurfaceStore surfaces_;
  SystemBoxes boxes_;
  Compositor compositor_;
  OverlaySource overlays_;
  VideoSource video_;
  int brightness_ = 100;
  bool composeScheduled_ = false;
  bool autoAnswer_ = false;
  std::map<uint64_t, PendingSend> sends_;
  uint64_t nextToken_ = 1;
  std::map<uint64_t, FrameListener> frameListeners_;
  uint64_t nextListener_ = 1;
  std::map<uint64_t, std::shared_ptr<Waiter>> waiters_;
  uint64_t nextWaiter_ = 1;
  uint64_t seenGeneration_ = 0;
  Hwnd broadcastForeground_ = 0;
};

// The service of the board, once the window module is installed (null before).
WindowService* windowService();

}  // namespace zel::wm
