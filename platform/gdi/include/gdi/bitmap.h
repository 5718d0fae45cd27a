// Creating bitmap objects, shared by the GDI calls and the resource loader.
#pragma once
#include <memory>
#include <vector>

#include "ce/gdi.h"

namespace ce::gdi {

constexpr int kMaxBitmapSide = 16384;
constexpr long long kMaxBitmapPixels = 64ll << 20;

bool validBitmapSize(long long width, long long height);
// A new handle for a top-down 32-bit picture, or null with the last error set.
HBITMAP makeBitmap(int width, int height, WORD reportedBitsPerPixel, std::vector<uint32_t> pixels);

}  // namespace ce::gdi
