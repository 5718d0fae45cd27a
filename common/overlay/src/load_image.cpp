#include "ce/ce.h"
#include "overlay/overlay_state.h"
#include "picture_dc.h"
#include "skin/skin_bitmap.h"

namespace overlay {

BOOL OverlayState::LoadImageOntoSurface(LPDIRECTDRAWSURFACE surface, int pictureId) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  if (!surface || FAILED(surface->GetSurfaceDesc(&desc))) return FALSE;
  skin::SkinBitmap picture = skin::SkinBitmap::Load(m_hInstance, pictureId);
  if (!picture) {
    OutputDebugString("AreOverlaysSupported Error 1!\r\n");
    return FALSE;
  }
  PictureDC source(picture.Handle());
  if (!source) return FALSE;
  if (IsYuvSurface(desc)) {
    if (!FillYuvSurface(surface, desc, source, picture.Width(), picture.Height())) {
      OutputDebugString("LoadImageOntoSurface Error 00 !\r\n");
      return FALSE;
    }
    return TRUE;
  }
  SurfaceDC target(surface);
  if (!target) return FALSE;
  return BitBlt(target, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), source, 0, 0,
                SRCCOPY);
}

}  // namespace overlay
