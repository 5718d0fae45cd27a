#pragma once
#include <span>

#include "art/image.h"

namespace art {

// Median cut down to 256 colours. Every colour in `exact` (up to 255 of them) keeps its
// own palette entry and is only ever used by pixels of exactly that colour; no other
// pixel maps to it.
IndexedImage quantise(const RgbImage& image, std::span<const Rgb> exact);

}  // namespace art
