/*
 * Fetches stock objects, deletes and describes objects of various types, and creates brushes and
 * pens. Each call goes through the handle table, and dynamic casts tell the types apart.
 */
#include "gdi_objects.h"

#include <cstring>

#include "ce/errors.h"
#include "device_context.h"
#include "gdi_handles.h"

using namespace ce::gdi;

HGDIOBJ GetStockObject(int index) {
  HGDIOBJ h = stockObject(index);
  if (!h) SetLastError(ERROR_INVALID_PARAMETER);
  return h;
}

// A selected object stays alive in its DC until it is deselected or the DC goes.
BOOL DeleteObject(HGDIOBJ obj) {
  auto object = findObject(obj);
  // DCs have their own destroy calls and are refused here. A stock object passes, but removeObject
  // leaves it in place.
  if (!object || std::dynamic_pointer_cast<DeviceContext>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  removeObject(obj);
  return TRUE;
}

namespace {

template <class T>
int copyOut(const T& value, int size, LPVOID out) {
  // A null buffer asks for the size needed; a larger buffer is accepted and only the structure's
  // bytes are written.
  if (!out) return int(sizeof(T));
  if (size < int(sizeof(T))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, &value, sizeof(T));
  return int(sizeof(T));
}

}  // namespace

int GetObject(HGDIOBJ obj, int size, LPVOID out) {
  auto object = findObject(obj);
  if (auto bitmap = std::dynamic_pointer_cast<Bitmap>(object)) {
    BITMAP bm{};
    bm.bmWidth = bitmap->width;
    bm.bmHeight = bitmap->height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = bitmap->bitsPerPixel;
    // Scan lines of device bitmaps are word aligned, those of sections double-word aligned.
    int align = bitmap->isDibSection ? 32 : 16;
    // A row of 5 pixels at 8 bits is 40 bits: 6 bytes when word aligned, 8 in a section. The
    // product is 64-bit so that wide bitmaps do not overflow it.
    bm.bmWidthBytes = LONG(((long long)bitmap->width * bitmap->bitsPerPixel + align - 1) / align * (align / 8));
    // Points into the bitmap's own storage, so it is valid only while the bitmap lives.
    bm.bmBits = bitmap->isDibSection ? bitmap->storage.data() : nullptr;
    return copyOut(bm, size, out);
  }
  if (auto font = std::dynamic_pointer_cast<Font>(object)) return copyOut(font->logFont, size, out);
  // Casting a null object gives null, so unknown handles also arrive here and are told apart from
  // unsupported types.
  SetLastError(object ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) { return static_cast<HBRUSH>(addObject(std::make_shared<Brush>(colour))); }

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return static_cast<HPEN>(addObject(std::make_shared<Pen>(style, width, colour)));
}
