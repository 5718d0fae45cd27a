// Bitmaps and icons from the program's resources, decoded into bitmap objects that
// draw as 32-bit but report the depth they were stored with.
#include "ce/ce.h"
#include "gdi/bitmap.h"
#include "resources/dib_decoder.h"

namespace {

HBITMAP loadPicture(CeResourceKind kind, LPCTSTR name) {
  const CeResourceEntry* e = CeFindResource(kind, name);
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  ce::resources::DecodedDib dib;
  if (!ce::resources::decodeDib(e->data, e->size, dib)) return nullptr;
  return ce::gdi::makeBitmap(dib.width, dib.height, dib.bitsPerPixel, std::move(dib.pixels));
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCTSTR name) { return loadPicture(CE_RES_BITMAP, name); }

// An icon is a bitmap object; DeleteObject releases it.
HICON LoadIcon(HINSTANCE instance, LPCTSTR name) {
  return reinterpret_cast<HICON>(loadPicture(CE_RES_ICON, name));
}
