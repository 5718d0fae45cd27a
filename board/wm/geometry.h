// Screen rectangles of the window manager: left/top inclusive, right/bottom exclusive.
#pragma once
#include <algorithm>
#include <vector>

namespace zel::wm {

struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// An overlap that is empty, even an inverted one from rectangles lying apart, comes back as the
// all-zero Rect, so such results compare equal.
inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}

// The bounding box, which may include area in neither input. An empty input is skipped so that its
// coordinates do not stretch the box.
inline Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The parts of `from` that `cut` does not cover, as up to four disjoint rectangles.
inline std::vector<Rect> subtract(const Rect& from, const Rect& cut) {
  Rect inner = intersect(from, cut);
  if (inner.empty()) return from.empty() ? std::vector<Rect>{} : std::vector<Rect>{from};
  std::vector<Rect> parts;
  auto keep = [&](Rect r) {
    if (!r.empty()) parts.push_back(r);
  };
  // Bands above and below take the full width and the sides only the overlap's height, so no
  // corner appears twice. Cutting {2,2,4,4} from {0,0,10,10} gives {0,0,10,2}, {0,4,10,10},
  // {0,2,2,4} and {4,2,10,4}.
  keep({from.left, from.top, from.right, inner.top});
  keep({from.left, inner.bottom, from.right, from.bottom});
  keep({from.left, inner.top, inner.left, inner.bottom});
  keep({inner.right, inner.top, from.right, inner.bottom});
  return parts;
}

}  // namespace zel::wm
