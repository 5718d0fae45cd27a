// Pictures drawn beside a SkinFrame's plain copies: straight onto a window, or onto a
// surface with a key colour left out. Each loads its picture for this one call.
#pragma once
#include "ce/gdi.h"

namespace skin {

// The picture at its own size straight onto the window, outside any paint: a pressed
// button shown until the next redraw. False when the picture cannot be loaded.
bool DrawPictureOnWindow(HWND window, HINSTANCE instance, int bitmapId, POINT at);
// The picture at its own size onto `target`, its pixels of colour `key` left out.
bool DrawTransparentPicture(HDC target, HINSTANCE instance, int bitmapId, int x, int y, COLORREF key);

}  // namespace skin
