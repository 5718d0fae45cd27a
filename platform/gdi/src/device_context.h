// A device context: where drawing lands (a selected bitmap or a foreign surface),
// its clip and origin, the selected objects and the text state.
#pragma once
#include <memory>

#include "gdi_objects.h"

namespace ce::gdi {

struct DeviceContext : GdiObject {
  // Memory DCs draw into their selected bitmap; surface DCs into foreign memory.
  bool isMemory = true;
  PixelSurface foreign;
  RECT foreignClip{};
  POINT origin{};

  std::shared_ptr<Bitmap> bitmap;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Font> font;
  HGDIOBJ bitmapHandle = nullptr;
  HGDIOBJ brushHandle = nullptr;
  HGDIOBJ penHandle = nullptr;
  HGDIOBJ fontHandle = nullptr;

  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  POINT penPosition{};
  RECT damage{};

  PixelSurface surface() const { return isMemory ? bitmap->surface() : foreign; }
  // Where drawing may land, in surface coordinates.
  RECT clip() const;
  // A logical rectangle moved to surface coordinates and cut to the clip.
  RECT toSurface(const RECT& logical) const;
  void addDamage(const RECT& surfaceRect);
};

// The DC behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<DeviceContext> findDC(HDC hdc);

}  // namespace ce::gdi
