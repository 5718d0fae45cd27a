// What the window layer asks of the window manager, which lives on the board: the
// window table, z-order, foreground, focus, capture, atoms and delivery to windows
// of other processes. The board connection implements it; the process installs one.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ce/types.h"

namespace ce {
class Connection;
}

namespace ce::win {

struct WindowInfo {
  HWND hwnd = nullptr;
  std::string className;
  std::string title;
  DWORD pid = 0;
  DWORD tid = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // screen coordinates; for a child, relative to its parent
  bool visible = false;
  HWND parent = nullptr;
};

// Something the board answers later (a message box, the calibration screen); the
// waiting thread keeps handling its messages meanwhile and is woken when it is done.
struct Completion {
  std::atomic<bool> done{false};
  int64_t value = 0;
};

class WindowServer {
 public:
  virtual ~WindowServer() = default;

  // Issues the handle; the window is findable from this moment.
  virtual HWND create(const WindowInfo& spec) = 0;
  virtual void destroy(HWND hwnd) = 0;
  virtual std::optional<WindowInfo> info(HWND hwnd) = 0;
  // Null arguments match every window.
  virtual HWND find(const char* className, const char* title) = 0;
  virtual bool setTitle(HWND hwnd, const std::string& title) = 0;
  virtual bool setStyles(HWND hwnd, DWORD style, DWORD exStyle) = 0;
  virtual bool show(HWND hwnd, bool visible, bool activate) = 0;
  virtual bool setRect(HWND hwnd, const RECT& rect) = 0;
  // insertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or HWND_NOTOPMOST.
  virtual bool place(HWND hwnd, HWND insertAfter) = 0;
  // fromPaint: asked while the window handles its WM_PAINT.
  virtual HWND setForeground(HWND hwnd, bool fromPaint) = 0;
  virtual HWND foreground() = 0;
  virtual HWND lastActivePopup(HWND hwnd) = 0;
  virtual HWND setFocus(DWORD tid, HWND hwnd) = 0;
  virtual HWND focus(DWORD tid) = 0;
  virtual HWND setCapture(HWND hwnd) = 0;
  virtual HWND releaseCapture() = 0;
  virtual HWND capture() = 0;
  virtual UINT registerMessage(const std::string& name) = 0;

  // Delivery to a window of another process: the board hands it to that window's thread.
  virtual bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // Blocks until the receiver replies; nothing when the window or its process went away.
  virtual std::optional<LRESULT> send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;

  // The window's pixels live in memory shared with the compositor (a memfd).
  virtual bool attachSurface(HWND hwnd, int fd, int width, int height) = 0;
  virtual void damage(HWND hwnd, const RECT& area) = 0;

  // A system box over the screen; null (last error set) when none can be shown. The
  // value is the button's command id.
  virtual std::shared_ptr<Completion> showMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                                     UINT type) {
    return nullptr;
  }
  // The calibration targets; the value is TRUE once they were touched.
  virtual std::shared_ptr<Completion> calibrate() { return nullptr; }

  // The board connection the process's threads wait on, so that what the board
  // delivers to a thread wakes it directly; null when the server is in this process.
  virtual Connection* connection() { return nullptr; }
};

// The server of this process: the one installed, else the board's once this process
// is connected to a board; null without either.
WindowServer* server();
void installServer(std::unique_ptr<WindowServer> server);

}  // namespace ce::win
