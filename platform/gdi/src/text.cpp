// Text output: DrawText, ExtTextOut and the measuring calls. Glyphs are blended onto
// the destination with their anti-aliased coverage.
#include <algorithm>
#include <cstring>

#include "ce/errors.h"
#include "colour.h"
#include "device_context.h"
#include "fill.h"
#include "font_cache.h"
#include "text_layout.h"

namespace ce::gdi {
namespace {

// Computes (s * a + d * (255 - a)) / 255 for each channel, rounded, without dividing: the added
// 128 and the v >> 8 term make up for shifting by 8. With s 255, d 0 and a 128, v is 32768 and the
// result is (32768 + 128) >> 8 = 128. The top byte of the result is 0.
inline uint32_t blend(uint32_t dst, uint32_t src, unsigned a) {
  auto mix = [a](uint32_t d, uint32_t s) {
    unsigned v = s * a + d * (255 - a) + 128;
    return (v + (v >> 8)) >> 8;
  };
  return mix(dst >> 16 & 0xFF, src >> 16 & 0xFF) << 16 | mix(dst >> 8 & 0xFF, src >> 8 & 0xFF) << 8 |
         mix(dst & 0xFF, src & 0xFF);
}

// Sums pen advances, not ink widths, so it agrees with how far drawRun moves its pen when that
// gets no advances. An empty run measures 0.
int measure(SizedFace& face, std::u32string_view run) {
  int w = 0;
  for (char32_t c : run) w += face.glyph(c).advance;
  return w;
}

// Draws `run` with the top of its cell at logical (x, y), inside `surfaceClip`.
void drawRun(DeviceContext& dc, SizedFace& face, std::u32string_view run, int x, int y, const RECT& surfaceClip,
             const int* advances = nullptr) {
  PixelSurface s = dc.surface();
  uint32_t colour = toPixel(dc.textColour);
  // The DC origin turns logical coordinates into surface ones. Glyph boxes are placed from the
  // baseline, hence the ascent added to the cell top.
  int penX = x + dc.origin.x;
  int baseline = y + dc.origin.y + face.ascent;
  RECT drawn{};
  for (size_t i = 0; i < run.size(); ++i) {
    const Glyph& g = face.glyph(run[i]);
    RECT box{penX + g.left, baseline - g.top, penX + g.left + g.width, baseline - g.top + g.rows};
    RECT visible;
    // A glyph with an empty box or wholly outside the clip draws nothing, but the pen still moves
    // past it below.
    if (IntersectRect(&visible, &box, &surfaceClip)) {
      for (int py = visible.top; py < visible.bottom; ++py) {
        // Shifted back by box.left so that the surface column px indexes it directly. Coverage
        // rows are g.width bytes apart, surface rows s.stride pixels.
        const uint8_t* cov = g.coverage.data() + ptrdiff_t(py - box.top) * g.width - box.left;
        uint32_t* out = s.pixels + ptrdiff_t(py) * s.stride;
        for (int px = visible.left; px < visible.right; ++px) {
          unsigned a = cov[px];
          if (a == 255)
            out[px] = colour;
          else if (a)
            out[px] = blend(out[px], colour, a);
        }
      }
      UnionRect(&drawn, &drawn, &visible);
    }
    penX += advances ? advances[i] : g.advance;
  }
  // One rectangle round the clipped glyph boxes; the background fills made by the callers are not
  // counted in it.
  dc.addDamage(drawn);
}

RECT clipFor(const DeviceContext& dc, const RECT* logical) {
  if (!logical) return dc.clip();
  return dc.toSurface(*logical);
}

// The DC and its face, with the text lock held for as long as the guard lives.
struct TextTarget {
  std::shared_ptr<DeviceContext> dc;
  // Declared after dc and so destroyed before it: the mutex is released before the DC reference is
  // dropped. It starts unlocked because a failed lookup returns without taking the lock.
  std::unique_lock<std::mutex> guard{textLock(), std::defer_lock};
  SizedFace* face = nullptr;

  explicit TextTarget(HDC hdc) : dc(findDC(hdc)) {
    if (!dc) return;
    guard.lock();
    face = sizedFaceFor(dc->font->logFont);
  }
  explicit operator bool() const { return face != nullptr; }
};

// A negative count means NUL-terminated text. Otherwise count is in bytes, not characters, and no
// terminator is looked for.
std::string_view textOf(LPCTSTR text, int count) {
  if (!text) return {};
  return count < 0 ? std::string_view(text) : std::string_view(text, size_t(count));
}

}  // namespace
}  // namespace ce::gdi

using namespace ce::gdi;

int DrawText(HDC hdc, LPCTSTR text, int count, LPRECT rect, UINT format) {
  if (!rect || (!text && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TextTarget t(hdc);
  if (!t) return 0;
  std::u32string chars = decodeUtf8(textOf(text, count));
  if (!(format & DT_NOPREFIX)) chars = stripPrefixes(chars);
  SizedFace& face = *t.face;
  auto lines =
      layoutLines(chars, format, rect->right - rect->left, [&](std::u32string_view r) { return measure(face, r); });
  const int lineHeight = face.height();
  const int textHeight = lineHeight * int(lines.size());

  if (format & DT_CALCRECT) {
    // Measures without drawing; left and top stay as they are. Empty text is still laid out as one
    // line, so the height is then one line.
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, measure(face, l));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // A 20 high line in a 40 high box starts 10 below the top. A line taller than the box starts
    // above it, and the clip trims the overhang unless DT_NOCLIP is set.
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  RECT clip = (format & DT_NOCLIP) ? t.dc->clip() : clipFor(*t.dc, rect);
  for (const auto& line : lines) {
    int width = measure(face, line);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - width;
    // The background must go down before the glyphs, since their partly covered pixels are blended
    // with what is already there.
    if (t.dc->bkMode == OPAQUE) {
      RECT cell{x, y, x + width, y + lineHeight};
      OffsetRect(&cell, t.dc->origin.x, t.dc->origin.y);
      RECT r;
      if (IntersectRect(&r, &cell, &clip)) fillSurface(*t.dc, r, toPixel(t.dc->bkColour));
    }
    drawRun(*t.dc, face, line, x, y, clip);
    y += lineHeight;
  }
  // The loop has moved y to the bottom of the line. For a 20 high line in a 40 high box, DT_BOTTOM
  // returns 40 and DT_VCENTER 30.
  int bottom = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top : textHeight;
  return bottom;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT count, const int* dx) {
  TextTarget t(hdc);
  if (!t) return FALSE;
  // Done before the check for empty text, so that a call without text can still paint the
  // rectangle.
  if ((options & ETO_OPAQUE) && rect) {
    RECT r = t.dc->toSurface(*rect);
    if (!IsRectEmpty(&r)) fillSurface(*t.dc, r, toPixel(t.dc->bkColour));
  }
  if (!text || count == 0) return TRUE;
  std::u32string chars = decodeUtf8(std::string_view(text, count));
  RECT clip = (options & ETO_CLIPPED) && rect ? clipFor(*t.dc, rect) : t.dc->clip();
  SizedFace& face = *t.face;
  if (t.dc->bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    int width = 0;
    // Must add up the same advances as drawRun, or the background would not fit the text. Decoding
    // never gives more characters than bytes, so i stays below count.
    for (size_t i = 0; i < chars.size(); ++i) width += dx ? dx[i] : face.glyph(chars[i]).advance;
    RECT cell{x + t.dc->origin.x, y + t.dc->origin.y, x + t.dc->origin.x + width, y + t.dc->origin.y + face.height()};
    RECT r;
    if (IntersectRect(&r, &cell, &clip)) fillSurface(*t.dc, r, toPixel(t.dc->bkColour));
  }
  drawRun(*t.dc, face, chars, x, y, clip, dx);
  return TRUE;
}

// Unlike DrawText, this refuses a negative count and measures "&" and line breaks as ordinary
// glyphs. Empty text gives width 0 but still the full cell height.
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR text, int count, LPSIZE size) {
  if (!size || (!text && count != 0) || count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TextTarget t(hdc);
  if (!t) return FALSE;
  size->cx = measure(*t.face, decodeUtf8(textOf(text, count)));
  size->cy = t.face->height();
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  if (!tm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TextTarget t(hdc);
  if (!t) return FALSE;
  // The literal 0 in the list is the external leading. The fields after the weight are not given
  // and so become zero.
  const SizedFace& f = *t.face;
  *tm = TEXTMETRIC{f.height(), f.ascent, f.descent, f.internalLeading, 0, f.averageWidth, f.maximumWidth, f.weight};
  return TRUE;
}
