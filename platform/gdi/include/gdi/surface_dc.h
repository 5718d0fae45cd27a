// Device contexts over pixel memory owned by someone else: a window's surface shared
// with the board, or an overlay's shadow buffer. The window layer creates one per
// BeginPaint/GetDC and destroys it in EndPaint/ReleaseDC.
#pragma once
#include <cstdint>
#include <memory>

#include "ce/types.h"

namespace ce::gdi {

// 32-bit pixels 0x00RRGGBB (bytes B, G, R, X in memory). `stride` is in pixels and
// may be negative for bottom-up memory (`pixels` always points at the top row).
struct PixelSurface {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  // Kept by a DC over the pixels for its life, so that memory replaced meanwhile (a
  // window sized while a paint of it runs) stays mapped until the DC is gone.
  std::shared_ptr<const void> owner = nullptr;
};

// `clip` is in surface coordinates (cut to the surface); `origin` is where the
// DC's logical (0, 0) lies on the surface. Null with ERROR_INVALID_PARAMETER when the
// surface has no pixels or a non-positive size.
HDC createSurfaceDC(PixelSurface surface, RECT clip, POINT origin);
// False (ERROR_INVALID_HANDLE) for anything that is not a live surface DC.
BOOL destroySurfaceDC(HDC hdc);

// The union of every rectangle drawn through the DC since it was created or the
// damage last taken, in surface coordinates; empty when nothing was drawn.
RECT surfaceDamage(HDC hdc);
RECT takeSurfaceDamage(HDC hdc);

}  // namespace ce::gdi
