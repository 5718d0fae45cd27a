// Invalidation, WM_PAINT and window device contexts over the shared surface.
#include "ce/errors.h"
#include "ce/gdi.h"
#include "gdi/surface_dc.h"
#include "window/local_window.h"
#include "window/thread_queue.h"
#include "window/window_server.h"

using namespace ce::win;

namespace {

// The window's position drops out here: {10, 20, 110, 70} gives {0, 0, 100, 50}.
RECT clientOf(const LocalWindow& w) { return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// An empty side is ignored rather than merged, or a zeroed rectangle would stretch the result to
// the origin.
RECT unite(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// No overlap gives an all-zero rectangle, never an inverted one. {90, 40, 120, 60} within {0, 0,
// 100, 50} becomes {90, 40, 100, 50}.
RECT clipTo(const RECT& r, const RECT& bounds) {
  RECT c{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
         std::min(r.bottom, bounds.bottom)};
  return (c.right <= c.left || c.bottom <= c.top) ? RECT{} : c;
}

HDC surfaceDC(LocalWindow& w, const RECT& clip) {
  ce::gdi::PixelSurface s{w.surface.pixels(), w.surface.width(), w.surface.height(), w.surface.width(),
                          w.surface.mapping()};
  return ce::gdi::createSurfaceDC(s, clip, POINT{0, 0});
}

// Must run before the DC is destroyed, as the drawn area is read from it. An empty area reports
// nothing.
void reportDamage(HWND hwnd, HDC hdc) {
  RECT d = ce::gdi::takeSurfaceDamage(hdc);
  if (d.right > d.left && d.bottom > d.top && server()) server()->damage(hwnd, d);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    RECT area = rect ? clipTo(*rect, clientOf(*w)) : clientOf(*w);
    if (area.right > area.left && area.bottom > area.top) {
      // Requests before the paint merge into one.
      w->update = w->needsPaint ? unite(w->update, area) : area;
      w->needsPaint = true;
      // An erase once asked for stays due until BeginPaint or ValidateRect clears it, even if
      // later calls pass FALSE.
      w->erase = w->erase || erase;
      // New damage lets takePaint offer a parked window again.
      w->parked = false;
    }
  }
  if (auto queue = ThreadQueue::of(w->tid)) queue->wake();
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(WindowRegistry::instance().mutex());
  const RECT& u = w->update;
  // One rectangle holds the update area, so only a rectangle that covers it validates it.
  if (!rect || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
    w->needsPaint = false;
    w->erase = false;
    w->update = {};
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool paint;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    paint = w->needsPaint && w->hasVisiblePart;
  }
  // Sent after the lock is released, because the procedure's BeginPaint takes the same mutex. The
  // message goes straight to the window, ahead of anything posted.
  if (paint) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  auto w = localWindow(hwnd);
  if (!w || !ps) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool erase;
  RECT area;
  {
    // The request is taken and cleared before any drawing, so an InvalidateRect made during the
    // paint asks for a further one. With nothing pending the clip is empty.
    std::lock_guard lock(WindowRegistry::instance().mutex());
    area = w->needsPaint ? w->update : RECT{};
    erase = w->erase;
    w->needsPaint = false;
    w->erase = false;
    w->update = {};
  }
  *ps = PAINTSTRUCT{};
  ps->rcPaint = area;
  ps->hdc = surfaceDC(*w, area);
  if (!ps->hdc) return nullptr;
  // fErase stays TRUE only when an erase was due and the procedure returned zero, which leaves the
  // background to the caller.
  ps->fErase = erase && !SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  reportDamage(hwnd, ps->hdc);
  return ce::gdi::destroySurfaceDC(ps->hdc);
}

// Clips to the whole client area and leaves the pending update alone, unlike BeginPaint.
HDC GetDC(HWND hwnd) {
  auto w = localWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  RECT client;
  {
    std::lock_guard lock(WindowRegistry::instance().mutex());
    client = clientOf(*w);
  }
  return surfaceDC(*w, client);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  if (!hdc) return 0;
  reportDamage(hwnd, hdc);
  return ce::gdi::destroySurfaceDC(hdc) ? 1 : 0;
}
