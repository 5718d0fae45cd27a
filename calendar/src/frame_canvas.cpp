/*
 * Draws colour-keyed pictures on the frame's back buffer, passing the key as a COLORREF.
 */
#include "frame_canvas.h"

#include "skin/picture_blit.h"

namespace calendar {

void FrameCanvas::DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) {
  skin::DrawTransparentPicture(m_frame.BackBuffer(), m_hInstance, bitmap, x, y, RGB(key.r, key.g, key.b));
}

}  // namespace calendar
