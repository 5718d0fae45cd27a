/*
 * Draws single pictures through one shared helper, which loads the bitmap, selects it into a
 * temporary memory context and hands that to the caller's copy step. The two public calls differ
 * only in their target and in how they copy.
 */
#include "skin/picture_blit.h"

#include "ce/window.h"
#include "skin/skin_bitmap.h"

namespace skin {

namespace {

// `blit` copies from a surface holding the picture; false when it cannot be loaded.
template <typename Blit>
bool withPicture(HDC target, HINSTANCE instance, int bitmapId, Blit blit) {
  SkinBitmap picture = SkinBitmap::Load(instance, bitmapId);
  if (!picture) return false;
  HDC source = CreateCompatibleDC(target);
  if (!source) return false;
  HGDIOBJ old = SelectObject(source, picture.Handle());
  const bool done = blit(source, picture.Width(), picture.Height());
  // The old bitmap goes back first: GDI does not delete a bitmap still selected into a context,
  // and the picture frees its own on return.
  SelectObject(source, old);
  DeleteDC(source);
  return done;
}

}  // namespace

bool DrawPictureOnWindow(HWND window, HINSTANCE instance, int bitmapId, POINT at) {
  HDC dc = GetDC(window);
  if (!dc) return false;
  // The result is kept rather than returned at once, so the window's context is released even when
  // loading fails.
  const bool done = withPicture(dc, instance, bitmapId, [&](HDC source, int width, int height) {
    return BitBlt(dc, at.x, at.y, width, height, source, 0, 0, SRCCOPY) != FALSE;
  });
  ReleaseDC(window, dc);
  return done;
}

bool DrawTransparentPicture(HDC target, HINSTANCE instance, int bitmapId, int x, int y, COLORREF key) {
  return withPicture(target, instance, bitmapId, [&](HDC source, int width, int height) {
    // Source and target sizes are equal, so nothing is scaled.
    return TransparentBlt(target, x, y, width, height, source, 0, 0, width, height, key) != FALSE;
  });
}

}  // namespace skin
