/*
 * Creates bitmaps and turns the caller's pixel data into the one form kept in memory, 32 bits per
 * pixel, whatever depth was asked for; that depth is only remembered for reporting. Sizes are
 * checked before pixel memory is allocated, and failures give a null handle. Pictures are stored
 * top-down except for sections with a positive height, which run bottom-up through a negative
 * stride.
 */
#include "gdi/bitmap.h"

#include <cstring>
#include <new>

#include "ce/errors.h"
#include "device_context.h"
#include "gdi_handles.h"

namespace ce::gdi {

// `top` is taken from `storage`, so `storage` must be declared before it in the class: members are
// initialised in the order of declaration.
Bitmap::Bitmap(int w, int h, WORD bpp)
    : width(w), height(h), bitsPerPixel(bpp), storage(size_t(w) * size_t(h), 0u), top(storage.data()), stride(w) {}

Bitmap::Bitmap(int w, int h, std::vector<uint32_t> pixels, bool bottomUp, WORD bpp)
    : width(w), height(h), bitsPerPixel(bpp), storage(std::move(pixels)) {
  // `top` is the picture's first row in either layout. For a bottom-up bitmap of 4 by 3 it is
  // element 8 with a stride of -4, so row 2 lands on element 0.
  top = bottomUp ? storage.data() + size_t(h - 1) * size_t(w) : storage.data();
  stride = bottomUp ? -w : w;
}

// The sides are tested before the product is formed. 16384 by 4096 is exactly the pixel limit and
// passes, while 16384 by 16384 has allowed sides but too many pixels.
bool validBitmapSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}

// Does not check the size: callers must have passed validBitmapSize and supply width * height
// pixels.
HBITMAP makeBitmap(int width, int height, WORD reportedBitsPerPixel, std::vector<uint32_t> pixels) {
  try {
    auto bitmap = std::make_shared<Bitmap>(width, height, std::move(pixels), false, reportedBitsPerPixel);
    return static_cast<HBITMAP>(addObject(std::move(bitmap)));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

namespace {

uint32_t readPacked(const BYTE* row, int x, UINT bpp) {
  switch (bpp) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. A set bit
      // is white and a clear one black.
      return (row[x / 8] >> (7 - x % 8)) & 1 ? 0x00FFFFFFu : 0u;
    case 16: {
      unsigned v = row[2 * x] | row[2 * x + 1] << 8;
      unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      // The top bits are repeated in the freed low ones so that full intensity stays full: 31
      // becomes 248 | 7 = 255, not 248.
      return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case 24:
      return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    default: {
      uint32_t v;
      // memcpy because the caller's rows need not be aligned to four bytes.
      std::memcpy(&v, row + 4 * x, 4);
      return v & 0x00FFFFFFu;
    }
  }
}

}  // namespace

}  // namespace ce::gdi

using namespace ce::gdi;

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (!findDC(hdc)) return nullptr;
  if (!validBitmapSize(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return makeBitmap(width, height, 32, std::vector<uint32_t>(size_t(width) * size_t(height), 0u));
}

// Rows of `bits` are padded to 16 bits, as for device-dependent bitmaps.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  bool supportedDepth = bitsPerPixel == 1 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  if (!validBitmapSize(width, height) || planes != 1 || !supportedDepth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<uint32_t> pixels;
  try {
    pixels.assign(size_t(width) * size_t(height), 0u);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) {
    // Three pixels of 24 bits are 72 bits, which round up to five 16-bit words, so each row takes
    // 10 bytes.
    size_t rowBytes = ((size_t(width) * bitsPerPixel + 15) / 16) * 2;
    auto* src = static_cast<const BYTE*>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = readPacked(src + y * rowBytes, x, bitsPerPixel);
  }
  return makeBitmap(width, height, WORD(bitsPerPixel), std::move(pixels));
}

// Only 32-bit sections: their bits are the bitmap's own pixels, so a program writing
// through the pointer changes what is drawn.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  // Cleared first so that a caller whose request is refused below does not keep an old pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Widened before the sign changes, because the most negative 32-bit height has no positive
  // counterpart in 32 bits; the size check then refuses it.
  long long height = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || !validBitmapSize(h.biWidth, height) || h.biPlanes != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool standardMasks = h.biCompression == BI_RGB;
  if (h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    // With BI_BITFIELDS the three colour masks stand where the colour table would begin. Only the
    // masks that match the stored pixel layout are accepted.
    std::memcpy(masks, info->bmiColors, sizeof masks);
    standardMasks = masks[0] == 0x00FF0000u && masks[1] == 0x0000FF00u && masks[2] == 0x000000FFu;
  }
  if (h.biBitCount != 32 || !standardMasks) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  try {
    auto bitmap = std::make_shared<Bitmap>(
        h.biWidth, int(height), std::vector<uint32_t>(size_t(h.biWidth) * height, 0u), h.biHeight > 0, WORD(32));
    bitmap->isDibSection = true;
    // This is the start of the memory, not `top`: in a bottom-up section it is the bottom row. The
    // pointer holds only while the bitmap lives and `storage` is not resized.
    if (bits) *bits = bitmap->storage.data();
    return static_cast<HBITMAP>(addObject(std::move(bitmap)));
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}
