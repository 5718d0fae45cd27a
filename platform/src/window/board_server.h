// The window server of a process connected to a board: every request goes over the
// process's board connection. What the board delivers to a window (posted and sent
// messages, exposure) and the answer of a box is addressed to the window's (or the
// asking) thread and runs on it, inside its wait in the connection, as does the news of
// another thread showing or moving a window; the foreground window is kept here from
// the board's broadcasts.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/connection.h"
#include "window/surface_channel.h"
#include "window/thread_queue.h"
#include "window/window_server.h"

namespace ce::win {

class BoardWindowServer : public WindowServer {
 public:
  explicit BoardWindowServer(Connection& connection);

  HWND create(const WindowInfo& spec) override;
  void destroy(HWND hwnd) override;
  std::optional<WindowInfo> info(HWND hwnd) override;
  HWND find(const char* className, const char* title) override;
  bool setTitle(HWND hwnd, const std::string& title) override;
  bool setStyles(HWND hwnd, DWORD style, DWORD exStyle) override;
  bool show(HWND hwnd, bool visible, bool activate) override;
  bool setRect(HWND hwnd, const RECT& rect) override;
  bool place(HWND hwnd, HWND insertAfter) override;
  HWND setForeground(HWND hwnd, bool fromPaint) override;
  HWND foreground() override;
  HWND lastActivePopup(HWND hwnd) override;
  HWND setFocus(DWORD tid, HWND hwnd) override;
  HWND focus(DWORD tid) override;
  HWND setCapture(HWND hwnd) override;
  HWND releaseCapture() override;
  HWND capture() override;
  UINT registerMessage(const std::string& name) override;
  bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::optional<LRESULT> send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool attachSurface(HWND hwnd, int fd, int width, int height) override;
  void damage(HWND hwnd, const RECT& area) override;
  std::shared_ptr<Completion> showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                             UINT type) override;
  std::shared_ptr<Completion> calibrate() override;
  Connection* connection() override { return &connection_; }

 private:
  struct Pending {
    std::shared_ptr<Completion> completion;
    std::weak_ptr<ThreadQueue> waiter;
  };

  void installEventHandlers();
  // A box the board answers by id; the calling thread is the one woken.
  std::pair<uint64_t, std::shared_ptr<Completion>> expect();
  void complete(uint64_t id, int64_t value);
  // The window a schema op answers with (null, last error set, on failure).
  template <class Op>
  HWND hwndCall(const typename Op::Request& request);
  // Whether the board did it; the last error is left alone.
  template <class Op>
  bool succeeds(const typename Op::Request& request);

  Connection& connection_;
  SurfaceChannel surfaces_;

  // The foreground window as the board last broadcast it; asked once until then.
  std::mutex foregroundMutex_;
  bool foregroundKnown_ = false;
  HWND foreground_ = nullptr;

  std::mutex pendingMutex_;
  std::map<uint64_t, Pending> pending_;
  uint64_t nextPending_ = 1;
};

}  // namespace ce::win
