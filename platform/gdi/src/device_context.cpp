/*
 * Creates and deletes memory and surface DCs, swaps the objects selected into them and keeps their
 * text colours. Drawing calls reach a DC through findDC, map logical rectangles with toSurface and
 * report what they painted to addDamage; the owner of a surface collects that with
 * takeSurfaceDamage. Both kinds of DC share one handle table, and isMemory decides which destroy
 * call accepts a handle.
 */
#include "device_context.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ce/errors.h"
#include "colour.h"
#include "gdi_handles.h"

namespace ce::gdi {

RECT DeviceContext::clip() const {
  PixelSurface s = surface();
  RECT bounds{0, 0, s.width, s.height};
  // The foreign clip comes from the caller and may reach past the surface, so it is cut to the
  // bounds below; the fills write pixels with no other check.
  if (isMemory) return bounds;
  RECT r;
  if (!IntersectRect(&r, &foreignClip, &bounds)) SetRectEmpty(&r);
  return r;
}

RECT DeviceContext::toSurface(const RECT& logical) const {
  RECT moved = logical;
  // The origin is added before clipping because the clip is in surface coordinates. With origin
  // (10, 5) on a 25 x 25 surface, (0, 0, 20, 20) moves to (10, 5, 30, 25) and is cut to (10, 5,
  // 25, 25).
  OffsetRect(&moved, origin.x, origin.y);
  RECT c = clip();
  RECT r;
  if (!IntersectRect(&r, &moved, &c)) SetRectEmpty(&r);
  return r;
}

void DeviceContext::addDamage(const RECT& r) {
  if (IsRectEmpty(&r)) return;
  // Damage is one bounding box: (0, 0, 2, 2) and (8, 8, 10, 10) give (0, 0, 10, 10), including
  // pixels nobody touched.
  if (IsRectEmpty(&damage))
    damage = r;
  else
    UnionRect(&damage, &damage, &r);
}

std::shared_ptr<DeviceContext> findDC(HDC hdc) {
  auto dc = objectAs<DeviceContext>(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

namespace {

// Drawing code dereferences brush and pen without a null check, so they are filled here. The
// bitmap is left to the creator of a memory DC.
std::shared_ptr<DeviceContext> newDC() {
  auto dc = std::make_shared<DeviceContext>();
  dc->brushHandle = stockObject(WHITE_BRUSH);
  dc->brush = objectAs<Brush>(dc->brushHandle);
  dc->penHandle = stockObject(BLACK_PEN);
  dc->pen = objectAs<Pen>(dc->penHandle);
  dc->fontHandle = stockObject(SYSTEM_FONT);
  dc->font = objectAs<Font>(dc->fontHandle);
  return dc;
}

template <class T>
HGDIOBJ swapSelected(std::shared_ptr<T>& slot, HGDIOBJ& slotHandle, std::shared_ptr<T> object, HGDIOBJ handle) {
  // The slot shares ownership, so a selected object survives the deletion of its handle; the old
  // handle goes back for the caller to restore.
  HGDIOBJ previous = slotHandle;
  slot = std::move(object);
  slotHandle = handle;
  return previous;
}

}  // namespace

HDC createSurfaceDC(PixelSurface surface, RECT clip, POINT origin) {
  // The stride counts pixels and may be negative for bottom-up memory, hence the absolute value.
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || std::abs(surface.stride) < surface.width) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = newDC();
  dc->isMemory = false;
  dc->foreign = surface;
  dc->foreignClip = clip;
  dc->origin = origin;
  return static_cast<HDC>(addObject(std::move(dc)));
}

BOOL destroySurfaceDC(HDC hdc) {
  auto dc = objectAs<DeviceContext>(hdc);
  if (!dc || dc->isMemory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  removeObject(hdc);
  return TRUE;
}

RECT surfaceDamage(HDC hdc) {
  auto dc = findDC(hdc);
  return dc ? dc->damage : RECT{};
}

RECT takeSurfaceDamage(HDC hdc) {
  auto dc = findDC(hdc);
  if (!dc) return RECT{};
  RECT r = dc->damage;
  // Resetting makes the next call report only what is drawn from here on.
  SetRectEmpty(&dc->damage);
  return r;
}

}  // namespace ce::gdi

using namespace ce::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  // The reference DC is only checked for validity; null is accepted and nothing is copied from it.
  if (hdc && !findDC(hdc)) return nullptr;
  auto dc = newDC();
  // surface() dereferences the bitmap of a memory DC, so one must be present before a program
  // selects its own.
  dc->bitmapHandle = stockObject(kDefaultBitmap);
  dc->bitmap = objectAs<Bitmap>(dc->bitmapHandle);
  return static_cast<HDC>(addObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  auto dc = objectAs<DeviceContext>(hdc);
  if (!dc || !dc->isMemory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  removeObject(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  auto dc = findDC(hdc);
  if (!dc) return nullptr;
  auto object = findObject(obj);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(object)) {
    // A surface DC draws into foreign memory and would ignore a bitmap, so the selection is
    // refused.
    if (!dc->isMemory) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return swapSelected(dc->bitmap, dc->bitmapHandle, std::move(bitmap), obj);
  }
  if (auto brush = std::dynamic_pointer_cast<Brush>(object))
    return swapSelected(dc->brush, dc->brushHandle, std::move(brush), obj);
  if (auto pen = std::dynamic_pointer_cast<Pen>(object))
    return swapSelected(dc->pen, dc->penHandle, std::move(pen), obj);
  if (auto font = std::dynamic_pointer_cast<Font>(object))
    return swapSelected(dc->font, dc->fontHandle, std::move(font), obj);
  // A DC handle also names a GdiObject and ends up here, as no slot takes it.
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  auto dc = findDC(hdc);
  if (!dc) return kInvalidColour;
  return std::exchange(dc->textColour, colour);
}

COLORREF GetTextColor(HDC hdc) {
  auto dc = findDC(hdc);
  return dc ? dc->textColour : kInvalidColour;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  auto dc = findDC(hdc);
  if (!dc) return kInvalidColour;
  return std::exchange(dc->bkColour, colour);
}

int SetBkMode(HDC hdc, int mode) {
  auto dc = findDC(hdc);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->bkMode, mode);
}
