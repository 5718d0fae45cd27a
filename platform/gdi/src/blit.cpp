// Block transfers between DCs. Both sides are clipped: a pixel is written only where
// the destination clip allows it and its source pixel lies inside the source.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ce/errors.h"
#include "colour.h"
#include "device_context.h"
#include "fill.h"

namespace ce::gdi {
namespace {

enum class Op { copy, paint, mask, invert };

// False for a code that is not one of these four, with `op` left unset; the caller must not use it
// then.
bool sourceOp(DWORD rop, Op& op) {
  switch (rop) {
    case SRCCOPY:
      op = Op::copy;
      return true;
    case SRCPAINT:
      op = Op::paint;
      return true;
    case SRCAND:
      op = Op::mask;
      return true;
    case SRCINVERT:
      op = Op::invert;
      return true;
    default:
      return false;
  }
}

inline void apply(Op op, uint32_t& d, uint32_t s) {
  switch (op) {
    case Op::copy:
      d = s;
      break;
    case Op::paint:
      d |= s;
      break;
    case Op::mask:
      d &= s;
      break;
    case Op::invert:
      d ^= s;
      break;
  }
}

// The row offset is computed as a signed number, so a negative stride steps back through memory
// for bottom-up surfaces.
inline uint32_t* row(const PixelSurface& s, int y) { return s.pixels + ptrdiff_t(y) * s.stride; }

// The source pixels a transfer reads, copied out when both DCs share memory so that
// overlapping transfers read the picture as it was before.
struct SourceView {
  PixelSurface surface;
  // The source's clip in surface coordinates; pixels outside it are not read.
  RECT bounds;
  std::vector<uint32_t> copy;
  int dx = 0, dy = 0;  // surface coordinates = view coordinates + (dx, dy)

  SourceView(const DeviceContext& src, const PixelSurface& dst) : surface(src.surface()), bounds(src.clip()) {
    // Compares the lowest row address of each surface instead of `pixels`, so a top-down and a
    // bottom-up view of the same memory are still recognised as shared.
    bool shared =
        surface.pixels && dst.pixels && !IsRectEmpty(&bounds) &&
        std::min(row(surface, 0), row(surface, surface.height - 1)) == std::min(row(dst, 0), row(dst, dst.height - 1));
    if (!shared) return;
    int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    copy.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(&copy[size_t(y) * w], row(surface, bounds.top + y) + bounds.left, size_t(w) * 4);
    // The view now points into its own `copy`, which starts at the corner of `bounds`; dx and dy
    // let callers go on using surface coordinates. Copying this object would leave the new one
    // pointing at the old buffer.
    surface = PixelSurface{copy.data(), w, h, w};
    dx = bounds.left;
    dy = bounds.top;
  }
  // Does no range check: the caller must keep x and y inside `bounds`.
  const uint32_t* at(int x, int y) const { return row(surface, y - dy) + (x - dx); }
};

// Maps each destination pixel of [start, start + count) to the nearest source pixel
// of [srcStart, srcStart + srcCount), sampling at pixel centres; -1 outside `lo..hi`.
std::vector<int> nearestMap(int dstStart, int dstCount, int visibleFrom, int visibleTo, int srcStart, int srcCount,
                            int lo, int hi) {
  std::vector<int> map(size_t(std::max(0, visibleTo - visibleFrom)));
  for (int d = visibleFrom; d < visibleTo; ++d) {
    long long i = d - dstStart;
    // Twice the index plus one stands for the pixel's centre in half steps. Stretching 2 pixels to
    // 4 gives sources 0, 0, 1, 1; shrinking 4 to 2 gives 1 and 3. The 64-bit index keeps the
    // product from overflowing.
    int s = srcStart + int(((2 * i + 1) * srcCount) / (2ll * dstCount));
    map[size_t(d - visibleFrom)] = (s >= lo && s < hi) ? s : -1;
  }
  return map;
}

// Holds references only, so both device contexts must outlive it; transfer() keeps them for the
// whole call.
struct Transfer {
  DeviceContext& dst;
  DeviceContext& src;
  RECT dstRect;  // logical
  RECT srcRect;  // logical
};

// The scaled path: nearest neighbour, with an optional key colour left out.
void stretch(const Transfer& t, Op op, const uint32_t* key) {
  // The whole rectangles, not the clipped ones, set the scale. A partly hidden transfer therefore
  // picks the same source pixel for each destination pixel as a fully visible one.
  RECT d = t.dstRect;
  OffsetRect(&d, t.dst.origin.x, t.dst.origin.y);
  RECT s = t.srcRect;
  OffsetRect(&s, t.src.origin.x, t.src.origin.y);
  RECT visible = t.dst.toSurface(t.dstRect);
  if (IsRectEmpty(&visible)) return;
  PixelSurface out = t.dst.surface();
  SourceView in(t.src, out);
  // Columns and rows are mapped once up front, so the loop below needs only lookups and no
  // division per pixel.
  auto cols = nearestMap(d.left, d.right - d.left, visible.left, visible.right, s.left, s.right - s.left,
                         in.bounds.left, in.bounds.right);
  auto rows = nearestMap(d.top, d.bottom - d.top, visible.top, visible.bottom, s.top, s.bottom - s.top, in.bounds.top,
                         in.bounds.bottom);
  for (int y = visible.top; y < visible.bottom; ++y) {
    int sy = rows[size_t(y - visible.top)];
    if (sy < 0) continue;
    uint32_t* o = row(out, y);
    // Moved back by dx so that it can be indexed directly with the surface column from `cols`.
    const uint32_t* srcRow = row(in.surface, sy - in.dy) - in.dx;
    for (int x = visible.left; x < visible.right; ++x) {
      int sx = cols[size_t(x - visible.left)];
      if (sx < 0) continue;
      uint32_t p = srcRow[sx];
      // The unused top byte is masked off, so it cannot keep a pixel from matching the key.
      if (key && (p & 0x00FFFFFFu) == *key) continue;
      apply(op, o[x], p);
    }
  }
  // Covers the whole visible rectangle, even where pixels were left out by the key or by the
  // source's bounds.
  t.dst.addDamage(visible);
}

// The unscaled path: rows of the overlap of destination clip and shifted source.
void copySameSize(const Transfer& t, Op op, const uint32_t* key) {
  RECT visible = t.dst.toSurface(t.dstRect);
  PixelSurface out = t.dst.surface();
  SourceView in(t.src, out);
  // Source surface coordinates of a destination surface pixel: p + shift.
  int shiftX = (t.srcRect.left + t.src.origin.x) - (t.dstRect.left + t.dst.origin.x);
  // A source at x = 10 and a destination at x = 30 with origin 5 give a horizontal shift of 10 -
  // 35 = -25: destination pixel 35 reads source pixel 10.
  int shiftY = (t.srcRect.top + t.src.origin.y) - (t.dstRect.top + t.dst.origin.y);
  RECT sourceInDst = in.bounds;
  // Moves the source's bounds into destination coordinates, so that one intersection clips both
  // sides. With a shift of -25, source columns 0 to 100 become 25 to 125.
  OffsetRect(&sourceInDst, -shiftX, -shiftY);
  RECT r;
  if (!IntersectRect(&r, &visible, &sourceInDst)) return;
  int w = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* o = row(out, y) + r.left;
    const uint32_t* i = in.at(r.left + shiftX, y + shiftY);
    if (op == Op::copy && !key) {
      // memcpy needs ranges that do not overlap; this relies on SourceView having copied the
      // pixels out when both sides share memory.
      std::memcpy(o, i, size_t(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      if (key && (i[x] & 0x00FFFFFFu) == *key) continue;
      apply(op, o[x], i[x]);
    }
  }
  t.dst.addDamage(r);
}

// Common path of the three calls below. A non-null `key` selects a copy that leaves out that
// colour, and `rop` is then not looked at. The result is TRUE even when clipping leaves nothing to
// draw.
BOOL transfer(HDC hdcDst, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop,
              const uint32_t* key) {
  auto dst = findDC(hdcDst);
  if (!dst) return FALSE;
  Op op;
  if (!key && !sourceOp(rop, op)) {
    // These codes use no source, so they are handed to PatBlt before hdcSrc is looked up, and the
    // caller may pass any source handle with them.
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) return PatBlt(hdcDst, x, y, w, h, rop);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (key) op = Op::copy;
  auto src = findDC(hdcSrc);
  if (!src) return FALSE;
  // Negative sizes, which would ask for a mirrored picture, are refused; zero sizes succeed below
  // without drawing, which also keeps nearestMap from dividing by zero.
  if (w < 0 || h < 0 || sw < 0 || sh < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  Transfer t{*dst, *src, RECT{x, y, x + w, y + h}, RECT{sx, sy, sx + sw, sy + sh}};
  // Equal sizes need no mapping and can copy whole rows; any difference in width or height takes
  // the scaled path.
  if (w == sw && h == sh)
    copySameSize(t, op, key);
  else
    stretch(t, op, key);
  return TRUE;
}

}  // namespace
}  // namespace ce::gdi

using namespace ce::gdi;

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return transfer(dst, x, y, width, height, src, sx, sy, width, height, rop, nullptr);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return transfer(dst, x, y, width, height, src, sx, sy, sw, sh, rop, nullptr);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    UINT keyColour) {
  // Converted once to the pixel form of the surfaces, because both paths compare it with raw
  // pixels whose top byte is masked off.
  uint32_t key = toPixel(keyColour & 0x00FFFFFFu);
  return transfer(dst, x, y, width, height, src, sx, sy, sw, sh, SRCCOPY, &key);
}
