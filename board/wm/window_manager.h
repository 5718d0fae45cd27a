// The board's window manager: every window of every process, its z-order,
// visibility, foreground, focus and capture. Handles are issued here and are valid
// in every process of the board. The class holds no lock; its owner serialises calls.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "proto/window_ops.h"
#include "proto/window_values.h"
#include "wm/geometry.h"

namespace zel::wm {

using Hwnd = uint32_t;

// Style bits the manager reads.
using proto::window::kExStyleNoActivate;
using proto::window::kExStyleTopmost;
using proto::window::kStyleChild;
using proto::window::kStyleVisible;

// Where a window goes in the z-order (the insert-after values of SetWindowPos).
using ZPlace = proto::window::ZPlace;

struct WindowSpec {
  std::string className;
  std::string title;
  uint32_t pid = 0;
  uint32_t tid = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Rect rect;        // screen coordinates; for a child, relative to its parent
  Hwnd parent = 0;  // the parent of a child, the owner of a popup
};

struct Window : WindowSpec {
  Hwnd hwnd = 0;
  bool visible = false;
  bool topmost = false;
  Hwnd lastActivePopup = 0;
  bool isChild() const { return (style & kStyleChild) != 0; }
};

// What an activation change did, so the caller can tell the windows concerned.
struct Activation {
  Hwnd previous = 0;
  Hwnd current = 0;
  bool changed() const { return previous != current; }
};

struct ExposureChange {
  Hwnd hwnd;
  bool hasVisiblePart;
};

class WindowManager {
 public:
  explicit WindowManager(Rect screen = {0, 0, proto::window::kScreenWidth, proto::window::kScreenHeight})
      : screen_(screen) {}

  // A new window, above the others of its band (topmost or not). A window created
  // with the visible style is shown as ShowWindow(SW_SHOW) would.
  Hwnd create(const WindowSpec& spec, Activation* activation = nullptr);
  // Destroys the window and its children (returned, children first).
  std::vector<Hwnd> destroy(Hwnd hwnd, Activation* activation = nullptr);
  // Every window a process owned, as when it exits.
  std::vector<Hwnd> destroyProcess(uint32_t pid, Activation* activation = nullptr);

  const Window* get(Hwnd hwnd) const;
  bool exists(Hwnd hwnd) const { return get(hwnd) != nullptr; }
  // Top-level windows, hidden ones too, topmost in z-order first; a null argument matches all.
  Hwnd find(const std::optional<std::string>& className, const std::optional<std::string>& title) const;
  // Top-level windows, top of the z-order first.
  const std::vector<Hwnd>& zOrder() const { return zOrder_; }
  std::vector<Hwnd> children(Hwnd parent) const;

  bool setTitle(Hwnd hwnd, const std::string& title);
  bool setStyle(Hwnd hwnd, uint32_t style);
  bool setExStyle(Hwnd hwnd, uint32_t exStyle);
  // Shows or hides; showing activates unless `activate` is false or the window refuses it.
  bool setVisible(Hwnd hwnd, bool visible, bool activate = true, Activation* activation = nullptr);
  bool setRect(Hwnd hwnd, const Rect& rect);
  bool place(Hwnd hwnd, ZPlace where);
  Rect screenRect(Hwnd hwnd) const;

  Activation setForeground(Hwnd hwnd);
  // The same, asked by a window while it paints. A paint answers the screen it was taken
  // for: a window covered since then stays where it is.
  Activation setForegroundFromPaint(Hwnd hwnd);
  Hwnd foreground() const { return foreground_; }
  Hwnd lastActivePopup(Hwnd hwnd) const;

  // Focus is kept per thread, as each thread has its own input state; keys go to the
  // focus of the foreground window's thread only while it lies inside the foreground window.
  Hwnd setFocus(uint32_t tid, Hwnd hwnd);
  Hwnd focus(uint32_t tid) const;
  Hwnd keyTarget() const;

  Hwnd setCapture(Hwnd hwnd);
  Hwnd releaseCapture();
  Hwnd capture() const { return capture_; }
  // The capture window, else the deepest visible window under the point.
  Hwnd touchTarget(Point p) const;

  // Whether any pixel of the window can be seen on the screen.
  bool hasVisiblePart(Hwnd hwnd) const;
  // Windows whose visible-part state changed since the last call.
  std::vector<ExposureChange> takeExposureChanges();

  // Grows on every change that can alter the composed screen.
  uint64_t generation() const { return generation_; }

 private:
  Window* find(Hwnd hwnd);
  Hwnd topLevelOf(Hwnd hwnd) const;
  bool isInside(Hwnd hwnd, Hwnd ancestor) const;
  bool isShown(Hwnd hwnd) const;
  void raise(Hwnd hwnd);
  void unlink(Hwnd hwnd);
  Hwnd nextForegroundCandidate() const;
  void refreshForeground(Activation* activation);
  void changed() { ++generation_; }

  Rect screen_;
  Hwnd nextHandle_ = 0x10010;
  std::map<Hwnd, Window> windows_;
  std::vector<Hwnd> zOrder_;
  std::map<uint32_t, Hwnd> focus_;
  std::map<Hwnd, bool> exposed_;
  Hwnd foreground_ = 0;
  Hwnd capture_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace zel::wm
