// Rectangles are half-open: right and bottom lie outside.
#include <algorithm>

#include "ce/gdi.h"

int SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

// Inverted rectangles count as empty too, and so does null.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL PtInRect(const RECT* rect, POINT pt) {
  // Leaving out right and bottom means that of two rectangles sharing an edge only one contains a
  // point on it.
  return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Negative amounts shrink and may cross the edges: (0, 0, 4, 4) by -3 becomes (3, 3, 1, 1),
  // which IsRectEmpty treats as empty.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Built in a local so that out may be one of the inputs, as fillSurface does. Rectangles that
  // merely touch, such as (0, 0, 5, 5) and (5, 0, 9, 5), give zero width and count as not
  // intersecting.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  bool aEmpty = IsRectEmpty(a), bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    SetRectEmpty(out);
    return FALSE;
  }
  // An empty side is ignored, otherwise its coordinates would stretch the result, for instance
  // towards (0, 0).
  if (aEmpty)
    *out = *b;
  else if (bEmpty)
    *out = *a;
  else
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  // Compares coordinates, so two empty rectangles at different places are not equal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
