/*
 * Holds the state of the board's windows and works out from it what is shown, what is in front and
 * where input goes. The map owns the windows by handle, while the z-order lists just top-level
 * ones, topmost band first; children are reached through their parent field. Calls that move the
 * foreground report it through an Activation and send nothing themselves, so the caller has to
 * pass the result on. Visibility and hit tests are computed on demand from rectangles and z-order,
 * and changes that can alter the picture advance the generation counter.
 */
#include "wm/window_manager.h"

#include <algorithm>

namespace zel::wm {

// Map nodes do not move, so the pointer stays good while other windows come and go, until this
// window itself is erased.
Window* WindowManager::find(Hwnd hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

const Window* WindowManager::get(Hwnd hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

Hwnd WindowManager::create(const WindowSpec& spec, Activation* activation) {
  Window w;
  static_cast<WindowSpec&>(w) = spec;
  w.hwnd = nextHandle_;
  // The counter moves forward by two (0x10010, 0x10012, ...) and ignores freed handles, so a stale
  // handle does not soon name a new window.
  nextHandle_ += 2;
  w.topmost = (spec.exStyle & kExStyleTopmost) != 0;
  // A child without a living parent would be in neither the z-order nor any parent's children, so
  // it becomes a top-level window.
  if (w.isChild() && !exists(spec.parent)) w.style &= ~kStyleChild;
  Hwnd hwnd = w.hwnd;
  windows_.emplace(hwnd, std::move(w));
  // The window must be in the map first, because raise() looks it up there. The local w has been
  // moved from by now.
  if (!windows_[hwnd].isChild()) raise(hwnd);
  changed();
  if (spec.style & kStyleVisible) {
    // The window starts hidden in both the style bit and the visible field. setVisible then turns
    // both on together and handles activation like any later show.
    windows_[hwnd].style &= ~kStyleVisible;
    setVisible(hwnd, true, true, activation);
  }
  return hwnd;
}

// The map is ordered by handle and handles grow, so children come out oldest first. touchTarget
// relies on this when it walks them backwards.
std::vector<Hwnd> WindowManager::children(Hwnd parent) const {
  std::vector<Hwnd> out;
  for (const auto& [h, w] : windows_)
    if (w.isChild() && w.parent == parent) out.push_back(h);
  return out;
}

// Clears the references other state holds to the handle before the window goes. The foreground is
// left for destroy() to repair through refreshForeground.
void WindowManager::unlink(Hwnd hwnd) {
  std::erase(zOrder_, hwnd);
  for (auto it = focus_.begin(); it != focus_.end();) it = it->second == hwnd ? focus_.erase(it) : std::next(it);
  for (auto& [h, w] : windows_)
    if (w.lastActivePopup == hwnd) w.lastActivePopup = 0;
  exposed_.erase(hwnd);
  if (capture_ == hwnd) capture_ = 0;
  windows_.erase(hwnd);
}

std::vector<Hwnd> WindowManager::destroy(Hwnd hwnd, Activation* activation) {
  std::vector<Hwnd> gone;
  if (!exists(hwnd)) return gone;
  // children() returns a copy, so the recursion can erase from the map during this loop. Owned
  // popups lack the child style and are not destroyed with their owner.
  for (Hwnd child : children(hwnd)) {
    auto sub = destroy(child, nullptr);
    gone.insert(gone.end(), sub.begin(), sub.end());
  }
  gone.push_back(hwnd);
  unlink(hwnd);
  changed();
  refreshForeground(activation);
  return gone;
}

std::vector<Hwnd> WindowManager::destroyProcess(uint32_t pid, Activation* activation) {
  std::vector<Hwnd> gone;
  Hwnd before = foreground_;
  for (;;) {
    // The search starts afresh each round because one destroy can erase several entries, including
    // child windows of other processes, and would invalidate a kept iterator.
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& e) { return e.second.pid == pid; });
    if (it == windows_.end()) break;
    auto sub = destroy(it->first, nullptr);
    gone.insert(gone.end(), sub.begin(), sub.end());
  }
  // Steps in between are not reported. If A, B and C are stacked and the process owns A and B, the
  // caller sees one change from A to C.
  if (activation) *activation = {before, foreground_};
  return gone;
}

Hwnd WindowManager::find(const std::optional<std::string>& className, const std::optional<std::string>& title) const {
  for (Hwnd h : zOrder_) {
    const Window& w = windows_.at(h);
    if (className && w.className != *className) continue;
    if (title && w.title != *title) continue;
    return h;
  }
  return 0;
}

bool WindowManager::setTitle(Hwnd hwnd, const std::string& title) {
  Window* w = find(hwnd);
  if (!w) return false;
  w->title = title;
  return true;
}

bool WindowManager::setStyle(Hwnd hwnd, uint32_t style) {
  Window* w = find(hwnd);
  if (!w) return false;
  // Visibility and childhood change only through their own calls.
  w->style = (style & ~(kStyleVisible | kStyleChild)) | (w->style & (kStyleVisible | kStyleChild));
  return true;
}

bool WindowManager::setExStyle(Hwnd hwnd, uint32_t exStyle) {
  Window* w = find(hwnd);
  if (!w) return false;
  // The band in the z-order follows the topmost field, which this does not touch; place() changes
  // the two together. The no-activate bit, in contrast, is read from here at each use.
  w->exStyle = exStyle;
  return true;
}

bool WindowManager::setVisible(Hwnd hwnd, bool visible, bool activate, Activation* activation) {
  Window* w = find(hwnd);
  if (!w) return false;
  Hwnd before = foreground_;
  if (w->visible != visible) {
    w->visible = visible;
    if (visible)
      w->style |= kStyleVisible;
    else
      w->style &= ~kStyleVisible;
    changed();
  }
  // This runs even if the window was already visible, so showing it again brings it to the front.
  if (visible && activate && !w->isChild() && !(w->exStyle & kExStyleNoActivate)) {
    Activation a = setForeground(hwnd);
    if (activation) *activation = {before, a.current};
    return true;
  }
  if (!visible) {
    // A hidden window must not go on receiving touches through capture.
    if (capture_ == hwnd) capture_ = 0;
    refreshForeground(activation);
    return true;
  }
  if (activation) *activation = {before, foreground_};
  return true;
}

bool WindowManager::setRect(Hwnd hwnd, const Rect& rect) {
  Window* w = find(hwnd);
  if (!w) return false;
  // An unchanged rectangle leaves the generation alone, so it causes no new frame.
  if (!(w->rect == rect)) {
    w->rect = rect;
    changed();
  }
  return true;
}

// Puts the window at the front of its band; it must already be in the map. With topmost T and U,
// the order T, U, A, B becomes T, U, B, A when B is raised, and U, T, A, B when U is raised.
void WindowManager::raise(Hwnd hwnd) {
  std::erase(zOrder_, hwnd);
  bool topmost = windows_.at(hwnd).topmost;
  auto pos = zOrder_.begin();
  if (!topmost) pos = std::find_if(zOrder_.begin(), zOrder_.end(), [&](Hwnd h) { return !windows_.at(h).topmost; });
  zOrder_.insert(pos, hwnd);
}

bool WindowManager::place(Hwnd hwnd, ZPlace where) {
  Window* w = find(hwnd);
  // Children have no place in the z-order. The call succeeds for them without effect and fails
  // just for an unknown handle.
  if (!w || w->isChild()) return w != nullptr;
  switch (where) {
    case ZPlace::Topmost:
      w->topmost = true;
      w->exStyle |= kExStyleTopmost;
      raise(hwnd);
      break;
    case ZPlace::NoTopmost:
      w->topmost = false;
      w->exStyle &= ~kExStyleTopmost;
      raise(hwnd);
      break;
    case ZPlace::Top:
      raise(hwnd);
      break;
    case ZPlace::Bottom:
      // A topmost window sent to the bottom loses that status. Otherwise it would lie behind
      // ordinary windows and break the band order that raise() searches by.
      if (w->topmost) {
        w->topmost = false;
        w->exStyle &= ~kExStyleTopmost;
      }
      std::erase(zOrder_, hwnd);
      zOrder_.push_back(hwnd);
      break;
  }
  changed();
  return true;
}

Rect WindowManager::screenRect(Hwnd hwnd) const {
  const Window* w = get(hwnd);
  if (!w) return {};
  Rect r = w->rect;
  if (w->isChild()) {
    Rect p = screenRect(w->parent);
    // The parent's origin is added at each level: a child at 10,5,60,25 in a parent whose corner
    // is 100,200 ends up at 110,205,160,225.
    r = {r.left + p.left, r.top + p.top, r.right + p.left, r.bottom + p.top};
  }
  return r;
}

Hwnd WindowManager::topLevelOf(Hwnd hwnd) const {
  const Window* w = get(hwnd);
  while (w && w->isChild()) {
    hwnd = w->parent;
    w = get(hwnd);
  }
  return w ? hwnd : 0;
}

bool WindowManager::isInside(Hwnd hwnd, Hwnd ancestor) const {
  // The walk stops at a top-level window, whose parent field names an owner and not a container.
  for (const Window* w = get(hwnd); w; w = w->isChild() ? get(w->parent) : nullptr)
    if (w->hwnd == ancestor) return true;
  return false;
}

bool WindowManager::isShown(Hwnd hwnd) const {
  for (const Window* w = get(hwnd); w; w = w->isChild() ? get(w->parent) : nullptr)
    if (!w->visible) return false;
  // For an unknown handle the loop never runs, so existence decides the answer.
  return exists(hwnd);
}

Activation WindowManager::setForeground(Hwnd hwnd) {
  Activation a{foreground_, foreground_};
  // A child stands for its top-level window, which is what gets raised and becomes the foreground.
  Hwnd top = topLevelOf(hwnd);
  if (!top) return a;
  raise(top);
  foreground_ = top;
  a.current = top;
  Window& w = windows_.at(top);
  // The owner may itself be a child, so the popup is recorded on the owner's top-level window.
  if (w.parent && exists(w.parent)) windows_.at(topLevelOf(w.parent)).lastActivePopup = top;
  Hwnd f = focus(w.tid);
  // Focus already inside the window is kept, so returning to a dialog finds the same control
  // focused.
  if (!f || !isInside(f, top)) focus_[w.tid] = top;
  changed();
  return a;
}

Activation WindowManager::setForegroundFromPaint(Hwnd hwnd) {
  if (!hasVisiblePart(hwnd)) return {foreground_, foreground_};
  return setForeground(hwnd);
}

Hwnd WindowManager::lastActivePopup(Hwnd hwnd) const {
  const Window* w = get(hwnd);
  if (!w) return 0;
  return w->lastActivePopup && exists(w->lastActivePopup) ? w->lastActivePopup : hwnd;
}

Hwnd WindowManager::nextForegroundCandidate() const {
  for (Hwnd h : zOrder_) {
    const Window& w = windows_.at(h);
    if (w.visible && !(w.exStyle & kExStyleNoActivate)) return h;
  }
  return 0;
}

void WindowManager::refreshForeground(Activation* activation) {
  Hwnd before = foreground_;
  const Window* fg = get(foreground_);
  // A foreground window that is still visible stays. Otherwise the frontmost visible window that
  // accepts activation takes over, or none.
  if (!fg || !fg->visible) {
    Hwnd next = nextForegroundCandidate();
    if (next)
      setForeground(next);
    else
      foreground_ = 0;
  }
  if (activation) *activation = {before, foreground_};
}

Hwnd WindowManager::setFocus(uint32_t tid, Hwnd hwnd) {
  Hwnd previous = focus(tid);
  if (hwnd)
    focus_[tid] = hwnd;
  else
    focus_.erase(tid);
  return previous;
}

Hwnd WindowManager::focus(uint32_t tid) const {
  auto it = focus_.find(tid);
  return it == focus_.end() ? 0 : it->second;
}

Hwnd WindowManager::keyTarget() const {
  const Window* fg = get(foreground_);
  if (!fg) return 0;
  Hwnd f = focus(fg->tid);
  // Focus that is hidden, directly or through a parent, or that lies outside the foreground window
  // falls back to the foreground window itself.
  return f && isInside(f, foreground_) && isShown(f) ? f : foreground_;
}

Hwnd WindowManager::setCapture(Hwnd hwnd) {
  Hwnd previous = capture_;
  capture_ = exists(hwnd) ? hwnd : 0;
  return previous;
}

Hwnd WindowManager::releaseCapture() {
  Hwnd previous = capture_;
  capture_ = 0;
  return previous;
}

Hwnd WindowManager::touchTarget(Point p) const {
  // Capture comes before the screen test, so a drag that leaves the window or the screen still
  // reaches its holder.
  if (capture_) return capture_;
  if (!screen_.contains(p)) return 0;
  for (Hwnd h : zOrder_) {
    const Window& w = windows_.at(h);
    if (!w.visible || !screenRect(h).contains(p)) continue;
    // Descend into the topmost visible child under the point, the newest child first.
    Hwnd target = h;
    for (bool deeper = true; deeper;) {
      deeper = false;
      auto kids = children(target);
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const Window& c = windows_.at(*it);
        if (c.visible && screenRect(*it).contains(p)) {
          target = *it;
          deeper = true;
          break;
        }
      }
    }
    return target;
  }
  return 0;
}

bool WindowManager::hasVisiblePart(Hwnd hwnd) const {
  if (!isShown(hwnd)) return false;
  // The visible area is kept as a list of rectangles, first clipped to the screen and to each
  // ancestor, then cut by the windows above.
  std::vector<Rect> parts{intersect(screenRect(hwnd), screen_)};
  for (const Window* w = get(hwnd); w && w->isChild(); w = get(w->parent)) {
    Rect parent = screenRect(w->parent);
    for (Rect& r : parts) r = intersect(r, parent);
  }
  std::erase_if(parts, [](const Rect& r) { return r.empty(); });
  Hwnd top = topLevelOf(hwnd);
  for (Hwnd above : zOrder_) {
    if (above == top || parts.empty()) break;
    const Window& w = windows_.at(above);
    if (!w.visible) continue;
    std::vector<Rect> rest;
    for (const Rect& r : parts) {
      // A window at 0,0,100,100 under one at 0,0,100,60 keeps 0,60,100,100. Once further windows
      // cover that too, the list is empty and nothing shows.
      auto cut = subtract(r, screenRect(above));
      rest.insert(rest.end(), cut.begin(), cut.end());
    }
    parts = std::move(rest);
  }
  return !parts.empty();
}

std::vector<ExposureChange> WindowManager::takeExposureChanges() {
  std::vector<ExposureChange> out;
  for (const auto& [h, w] : windows_) {
    bool now = hasVisiblePart(h);
    auto it = exposed_.find(h);
    // A window without an entry counts as unexposed, so a new hidden window reports nothing and a
    // new visible one reports once. Storing the result consumes the change.
    bool before = it != exposed_.end() && it->second;
    if (now != before) out.push_back({h, now});
    exposed_[h] = now;
  }
  return out;
}

}  // namespace zel::wm
