// Drawing over the picture that is on screen: the programs add icons, bars and
// numbers to their panels this way. RGB surfaces only.
#include <algorithm>

#include "ce/ce.h"
#include "overlay/overlay_state.h"
#include "picture_dc.h"

namespace overlay {

BOOL OverlayState::DrawOnOverlay(const std::function<void(HDC)>& paint) {
  if (!m_bDisplayed || !m_pOverlay) return FALSE;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (FAILED(m_pOverlay->GetSurfaceDesc(&desc)) || IsYuvSurface(desc)) return FALSE;
  SurfaceDC target(m_pOverlay.get());
  if (!target) return FALSE;
  paint(target);
  return TRUE;
}

BOOL OverlayState::DrawPictureOnOverlay(int pictureId, int x, int y, int width) {
  skin::SkinBitmap picture = skin::SkinBitmap::Load(m_hInstance, pictureId);
  if (!picture) return FALSE;
  PictureDC source(picture.Handle());
  if (!source) return FALSE;
  const int columns = width < 0 ? picture.Width() : std::min(width, picture.Width());
  BOOL copied = FALSE;
  const BOOL drawn = DrawOnOverlay(
      [&](HDC target) { copied = BitBlt(target, x, y, columns, picture.Height(), source, 0, 0, SRCCOPY); });
  return drawn && copied;
}

}  // namespace overlay
