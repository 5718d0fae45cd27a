/*
 * Composes a screen in memory and copies it to the target in one blit, so a half-drawn state does
 * not show. A picture is loaded for the length of one call, selected into a second memory DC and
 * copied to the back bitmap; text goes straight to the back DC. The results pile up there in call
 * order until Present copies the whole surface. While Ready() is false, drawing and Present do
 * nothing.
 */
#include "skin/skin_frame.h"

#include <algorithm>

#include "skin/skin_bitmap.h"

namespace skin {

SkinFrame::SkinFrame(HDC target, HINSTANCE instance) : m_hTarget(target), m_hInstance(instance) {
  HDC back = CreateCompatibleDC(target);
  HDC pictures = back ? CreateCompatibleDC(target) : nullptr;
  HBITMAP bitmap = pictures ? CreateCompatibleBitmap(target, kScreenWidth, kScreenHeight) : nullptr;
  // The members are set once all three objects exist; a partial failure releases what was made
  // here, since the destructor goes by m_hBack alone.
  if (!bitmap) {
    if (pictures) DeleteDC(pictures);
    if (back) DeleteDC(back);
    return;
  }
  m_hBack = back;
  m_hPictures = pictures;
  m_hBackBitmap = bitmap;
  m_hOldBackBitmap = SelectObject(m_hBack, m_hBackBitmap);
}

SkinFrame::~SkinFrame() {
  if (!m_hBack) return;
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(m_hBack, m_hOldBackBitmap);
  DeleteObject(m_hBackBitmap);
  DeleteDC(m_hPictures);
  DeleteDC(m_hBack);
}

bool SkinFrame::copyPicture(int bitmapId, int x, int y, int width) {
  if (!Ready()) return false;
  SkinBitmap picture = SkinBitmap::Load(m_hInstance, bitmapId);
  if (!picture) return false;
  HGDIOBJ old = SelectObject(m_hPictures, picture.Handle());
  BOOL copied = BitBlt(m_hBack, x, y, std::min(width, picture.Width()), picture.Height(), m_hPictures, 0, 0, SRCCOPY);
  // The picture's destructor deletes its bitmap on return, so it must be out of the DC by then.
  SelectObject(m_hPictures, old);
  return copied != FALSE;
}

// The width passed is just an upper bound; copyPicture takes the picture's own width when that is
// smaller.
bool SkinFrame::DrawPicture(int bitmapId, int x, int y) { return copyPicture(bitmapId, x, y, kScreenWidth * 16); }

bool SkinFrame::DrawPartialPicture(int bitmapId, int x, int y, int width) {
  // Nothing to copy counts as success on a ready frame.
  if (width <= 0) return Ready();
  return copyPicture(bitmapId, x, y, width);
}

void SkinFrame::DrawText(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format) {
  DrawTextInFace(text, rect, fontHeight, colour, format, kSkinFontFace);
}

void SkinFrame::DrawTextInFace(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format,
                               const char* face) {
  if (!Ready()) return;
  HFONT font = CreateFont(fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  if (!font) return;
  HGDIOBJ oldFont = SelectObject(m_hBack, font);
  int oldMode = SetBkMode(m_hBack, TRANSPARENT);
  COLORREF oldColour = SetTextColor(m_hBack, colour);
  // DrawText may write to its rectangle, so it gets a copy.
  RECT box = rect;
  ::DrawText(m_hBack, text.c_str(), -1, &box, format);
  SetTextColor(m_hBack, oldColour);
  SetBkMode(m_hBack, oldMode);
  SelectObject(m_hBack, oldFont);
  DeleteObject(font);
}

bool SkinFrame::Present() {
  return Ready() && BitBlt(m_hTarget, 0, 0, kScreenWidth, kScreenHeight, m_hBack, 0, 0, SRCCOPY) != FALSE;
}

}  // namespace skin
