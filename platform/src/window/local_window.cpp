/*
 * Keeps the process's windows in a map by handle, with one mutex around every access. Lookups
 * return shared pointers, so a window removed meanwhile stays alive for its holders. The mutex is
 * not recursive: never call these methods while holding mutex().
 */
#include "window/local_window.h"

namespace ce::win {

WindowRegistry& WindowRegistry::instance() {
  static WindowRegistry registry;
  return registry;
}

void WindowRegistry::add(std::shared_ptr<LocalWindow> w) {
  std::lock_guard lock(mutex_);
  windows_[w->hwnd] = std::move(w);
}

void WindowRegistry::remove(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.erase(hwnd);
}

std::shared_ptr<LocalWindow> WindowRegistry::find(HWND hwnd) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<LocalWindow>> WindowRegistry::ofThread(DWORD tid) {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<LocalWindow>> out;
  for (auto& [h, w] : windows_)
    if (w->tid == tid) out.push_back(w);
  return out;
}

}  // namespace ce::win
