/*
 * Prepares pictures for copying onto overlay surfaces. PrepareSurfacePicture reads the surface's
 * description, loads the picture into a memory DC and, for a YUV surface, converts it at once
 * under a lock. An RGB surface is left to the caller, who draws through a SurfaceDC. Both DC
 * classes give back what they took when they go out of scope.
 */
#include "picture_dc.h"

#include <algorithm>

#include "ce/system.h"
#include "overlay/yuv.h"

namespace overlay {

PictureDC::PictureDC(HBITMAP picture) {
  if (!picture) return;
  m_hDC = CreateCompatibleDC(nullptr);
  if (m_hDC) m_hOld = SelectObject(m_hDC, picture);
}

PictureDC::~PictureDC() {
  if (!m_hDC) return;
  // The picture must leave the DC before the DC is deleted, or its owner could not delete the
  // bitmap.
  SelectObject(m_hDC, m_hOld);
  DeleteDC(m_hDC);
}

SurfaceDC::SurfaceDC(LPDIRECTDRAWSURFACE surface) : m_pSurface(surface) {
  if (m_pSurface && FAILED(m_pSurface->GetDC(&m_hDC))) m_hDC = nullptr;
}

SurfaceDC::~SurfaceDC() {
  if (m_hDC) m_pSurface->ReleaseDC(m_hDC);
}

bool IsYuvSurface(const DDSURFACEDESC& desc) { return (desc.ddpfPixelFormat.dwFlags & DDPF_FOURCC) != 0; }

bool FillYuvSurface(LPDIRECTDRAWSURFACE surface, const DDSURFACEDESC& desc, HDC picture, int width, int height) {
  YuvOrder order;
  if (desc.ddpfPixelFormat.dwFourCC == MAKEFOURCC('Y', 'U', 'Y', '2'))
    order = YuvOrder::Yuy2;
  else if (desc.ddpfPixelFormat.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y'))
    order = YuvOrder::Uyvy;
  else
    return false;
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof(locked);
  if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return false;
  if (!locked.lpSurface || locked.lPitch <= 0) {
    // The lock itself succeeded, so it has to be undone on this path too.
    surface->Unlock(nullptr);
    return false;
  }
  // Never past the surface, whatever size the picture has.
  width = std::min(width, static_cast<int>(desc.dwWidth));
  height = std::min(height, static_cast<int>(desc.dwHeight));
  ConvertPicture(picture, width, height, order, static_cast<uint8_t*>(locked.lpSurface), locked.lPitch);
  return SUCCEEDED(surface->Unlock(nullptr));
}

bool PrepareSurfacePicture(HINSTANCE instance, LPDIRECTDRAWSURFACE surface, int pictureId, const char* missingLine,
                           const char* conversionLine, SurfacePicture& out) {
  out.desc.dwSize = sizeof(out.desc);
  if (!surface || FAILED(surface->GetSurfaceDesc(&out.desc))) return false;
  out.picture = skin::SkinBitmap::Load(instance, pictureId);
  if (!out.picture) {
    OutputDebugString(missingLine);
    return false;
  }
  // SurfacePicture declares source after picture, so the DC is destroyed first and lets go of the
  // bitmap before the bitmap's owner is destroyed.
  out.source.emplace(out.picture.Handle());
  if (!*out.source) return false;
  if (!IsYuvSurface(out.desc)) return true;
  if (!FillYuvSurface(surface, out.desc, *out.source, out.picture.Width(), out.picture.Height())) {
    OutputDebugString(conversionLine);
    return false;
  }
  // Tells the caller to skip the blit.
  out.converted = true;
  return true;
}

}  // namespace overlay
