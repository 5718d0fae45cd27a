// Fills, rectangles, lines and single pixels.
#include <algorithm>
#include <cstdlib>

#include "ce/errors.h"
#include "colour.h"
#include "fill.h"
#include "gdi_handles.h"

namespace ce::gdi {

void fillSurface(DeviceContext& dc, RECT r, uint32_t pixel) {
  // Clips here even though fillLogical already has, because other callers pass surface coordinates
  // directly.
  RECT c = dc.clip();
  if (!IntersectRect(&r, &r, &c)) return;
  PixelSurface s = dc.surface();
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(s.pixels + ptrdiff_t(y) * s.stride + r.left, r.right - r.left, pixel);
  dc.addDamage(r);
}

void fillLogical(DeviceContext& dc, const RECT& logical, uint32_t pixel) {
  RECT r = dc.toSurface(logical);
  if (!IsRectEmpty(&r)) fillSurface(dc, r, pixel);
}

namespace {

// A pen of width n covers an n x n square centred on each point of the line.
void plot(DeviceContext& dc, int x, int y, const Pen& pen) {
  // Width 3 at x = 10 covers 9 to 11; an even width leans right, so width 2 covers 10 and 11.
  int before = (pen.width - 1) / 2;
  RECT dot{x - before, y - before, x - before + pen.width, y - before + pen.width};
  fillLogical(dc, dot, toPixel(pen.colour));
}

}  // namespace
}  // namespace ce::gdi

using namespace ce::gdi;

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  // Zero sizes are allowed and succeed without painting, since the empty rectangle is dropped by
  // fillLogical.
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT r{x, y, x + width, y + height};
  switch (rop) {
    case PATCOPY:
      // A hollow brush paints nothing, yet the call succeeds.
      if (!dc->brush->hollow) fillLogical(*dc, r, toPixel(dc->brush->colour));
      return TRUE;
    case BLACKNESS:
      fillLogical(*dc, r, 0u);
      return TRUE;
    case WHITENESS:
      fillLogical(*dc, r, 0x00FFFFFFu);
      return TRUE;
    default:
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
  }
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  auto b = objectAs<Brush>(brush);
  if (!rect || !b) {
    SetLastError(rect ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!b->hollow) fillLogical(*dc, *rect, toPixel(b->colour));
  return TRUE;
}

// The outline lies inside the rectangle: right and bottom are exclusive.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  // Corners may come in any order; the edge arithmetic below needs left <= right and top <=
  // bottom.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const Pen& pen = *dc->pen;
  // Limits the edge to half the size, rounded up, so it stays inside: a pen of 5 on a 6 x 4
  // rectangle gives min(5, 3, 2) = 2, which leaves no interior to fill.
  int edge = pen.style == PS_NULL ? 0 : std::min({pen.width, (right - left + 1) / 2, (bottom - top + 1) / 2});
  if (!dc->brush->hollow)
    fillLogical(*dc, RECT{left + edge, top + edge, right - edge, bottom - edge}, toPixel(dc->brush->colour));
  if (edge > 0) {
    uint32_t p = toPixel(pen.colour);
    fillLogical(*dc, RECT{left, top, right, top + edge}, p);
    fillLogical(*dc, RECT{left, bottom - edge, right, bottom}, p);
    // The side strips leave out the corners, which the top and bottom strips have painted.
    fillLogical(*dc, RECT{left, top + edge, left + edge, bottom - edge}, p);
    fillLogical(*dc, RECT{right - edge, top + edge, right, bottom - edge}, p);
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->penPosition;
  dc->penPosition = POINT{x, y};
  return TRUE;
}

// Bresenham from the current position up to, but not including, (x, y).
BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = findDC(hdc);
  if (!dc) return FALSE;
  int x0 = dc->penPosition.x, y0 = dc->penPosition.y;
  // Moved before the pen is checked, so a null pen still advances the position for the next
  // segment.
  dc->penPosition = POINT{x, y};
  if (dc->pen->style == PS_NULL) return TRUE;
  int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  // dy is kept negative, so err holds the balance of both axes. From (0, 0) to (3, 1), dx = 3, dy
  // = -1 and err starts at 2; the loop plots (0, 0), (1, 0) and (2, 1), then stops on reaching (3,
  // 1).
  int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (x0 != x || y0 != y) {
    plot(*dc, x0, y0, *dc->pen);
    // Both tests use the error from before this step, so a diagonal move can change x and y
    // together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = findDC(hdc);
  if (!dc) return kInvalidColour;
  POINT p{x + dc->origin.x, y + dc->origin.y};
  RECT c = dc->clip();
  // A point outside the clip yields the invalid colour without setting the last error.
  if (!PtInRect(&c, p)) return kInvalidColour;
  PixelSurface s = dc->surface();
  return toColorRef(s.pixels[ptrdiff_t(p.y) * s.stride + p.x] & 0x00FFFFFFu);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  auto dc = findDC(hdc);
  if (!dc) return kInvalidColour;
  POINT p{x + dc->origin.x, y + dc->origin.y};
  RECT c = dc->clip();
  if (!PtInRect(&c, p)) return kInvalidColour;
  // The point already includes the origin, so fillSurface is used; fillLogical would add it twice.
  // It also records the damage.
  fillSurface(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, toPixel(colour & 0x00FFFFFFu));
  return colour & 0x00FFFFFFu;
}
