/*
 * Copies a picture onto an overlay surface: a YUV surface is already filled by the shared
 * preparation, an RGB one gets a blit the size of the surface.
 */
#include "ce/ce.h"
#include "overlay/overlay_state.h"
#include "picture_dc.h"

namespace overlay {

BOOL OverlayState::LoadImageOntoSurface(LPDIRECTDRAWSURFACE surface, int pictureId) {
  SurfacePicture p;
  if (!PrepareSurfacePicture(m_hInstance, surface, pictureId, "AreOverlaysSupported Error 1!\r\n",
                             "LoadImageOntoSurface Error 00 !\r\n", p))
    return FALSE;
  if (p.converted) return TRUE;
  SurfaceDC target(surface);
  if (!target) return FALSE;
  return BitBlt(target, 0, 0, static_cast<int>(p.desc.dwWidth), static_cast<int>(p.desc.dwHeight), *p.source, 0, 0,
                SRCCOPY);
}

}  // namespace overlay
