// Bitmaps and icons from the program's resources, decoded into bitmap objects that
// draw as 32-bit but report the depth they were stored with.
#include <vector>

#include "ce/ce.h"
#include "gdi/bitmap.h"
#include "resources/dib_decoder.h"

namespace {

// Beyond any picture the decoder accepts.
constexpr DWORD MAX_BITMAP_FILE = 64u << 20;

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
HICON LoadIcon(HINSTANCE instance, LPCTSTR name) { return reinterpret_cast<HICON>(loadPicture(CE_RES_ICON, name)); }

HBITMAP SHLoadDIBitmap(LPCTSTR fileName) {
  HANDLE file = CreateFile(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE || size > MAX_BITMAP_FILE) {
    CloseHandle(file);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::vector<BYTE> bytes(size);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), size, &read, nullptr);
  CloseHandle(file);
  if (!ok) return nullptr;
  ce::resources::DecodedDib dib;
  if (!ce::resources::decodeDib(bytes.data(), read, dib)) return nullptr;
  return ce::gdi::makeBitmap(dib.width, dib.height, dib.bitsPerPixel, std::move(dib.pixels));
}
