// The windows this process owns: their procedures, data, paint state and surfaces.
// What other processes must see (class, title, position, z-order) lives on the board;
// each window's own thread keeps its shown state and rectangle in step with it.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ce/window.h"
#include "window/window_class.h"
#include "window/window_surface.h"

namespace ce::win {

struct LocalWindow {
  HWND hwnd = nullptr;
  DWORD tid = 0;
  std::shared_ptr<const WindowClass> cls;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;
  // Fields below are guarded by the registry lock.
  WNDPROC proc = nullptr;
  DWORD style = 0;  // WS_VISIBLE: shown, as the window's thread knows it
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;  // cbWndExtra, in pointer-sized slots
  RECT rect{};                  // as the window's thread knows the board's
  RECT update{};                // the part waiting for WM_PAINT, client coordinates
  bool needsPaint = false;
  bool erase = false;
  bool parked = false;  // its last paint left it invalid: wait for other news
  bool hasVisiblePart = false;
  bool destroying = false;
  WindowSurface surface;
};

class WindowRegistry {
 public:
  static WindowRegistry& instance();

  std::mutex& mutex() { return mutex_; }
  void add(std::shared_ptr<LocalWindow> w);
  void remove(HWND hwnd);
  std::shared_ptr<LocalWindow> find(HWND hwnd);
  std::vector<std::shared_ptr<LocalWindow>> ofThread(DWORD tid);

 private:
  std::mutex mutex_;
  std::map<HWND, std::shared_ptr<LocalWindow>> windows_;
};

// Whether the window is one of this process's.
inline std::shared_ptr<LocalWindow> localWindow(HWND hwnd) { return WindowRegistry::instance().find(hwnd); }

}  // namespace ce::win
