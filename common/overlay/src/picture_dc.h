// Device contexts the loaders draw with: a memory DC holding a picture, and the DC
// of an RGB overlay surface (the drawing reaches the surface when it is released).
#pragma once
#include <optional>

#include "ce/ddraw.h"
#include "ce/gdi.h"
#include "skin/skin_bitmap.h"

namespace overlay {

class PictureDC {
 public:
  explicit PictureDC(HBITMAP picture);
  ~PictureDC();
  PictureDC(const PictureDC&) = delete;
  PictureDC& operator=(const PictureDC&) = delete;
  explicit operator bool() const { return m_hDC != nullptr; }
  operator HDC() const { return m_hDC; }

 private:
  HDC m_hDC = nullptr;
  HGDIOBJ m_hOld = nullptr;
};

class SurfaceDC {
 public:
  explicit SurfaceDC(LPDIRECTDRAWSURFACE surface);
  ~SurfaceDC();
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  explicit operator bool() const { return m_hDC != nullptr; }
  operator HDC() const { return m_hDC; }

 private:
  LPDIRECTDRAWSURFACE m_pSurface;
  HDC m_hDC = nullptr;
};

// The steps every picture load shares: the surface's description, the picture in a
// memory DC and, on a YUV surface, the whole conversion.
struct SurfacePicture {
  DDSURFACEDESC desc{};
  skin::SkinBitmap picture;
  std::optional<PictureDC> source;
  bool converted = false;  // a YUV surface: nothing is left to do
};
// False after printing `missingLine` (no such picture) or `conversionLine`.
bool PrepareSurfacePicture(HINSTANCE instance, LPDIRECTDRAWSURFACE surface, int pictureId, const char* missingLine,
                           const char* conversionLine, SurfacePicture& out);

// True for a surface described by a four-character code.
bool IsYuvSurface(const DDSURFACEDESC& desc);
// Converts the picture (width x height, in `picture`) into the locked YUV surface.
bool FillYuvSurface(LPDIRECTDRAWSURFACE surface, const DDSURFACEDESC& desc, HDC picture, int width, int height);

}  // namespace overlay
