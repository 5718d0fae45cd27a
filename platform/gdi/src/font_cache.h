// FreeType faces at one size, with their rendered glyphs, kept for the life of the
// process: programs create and delete the same few fonts on every paint.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ce/gdi.h"

namespace ce::gdi {

struct Glyph {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // rows x width, 0 = none, 255 = full
};

class SizedFace {
 public:
  virtual ~SizedFace() = default;
  // Cell metrics in pixels, as GetTextMetrics reports them.
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maximumWidth = 0;
  int weight = FW_NORMAL;
  int height() const { return ascent + descent; }
  virtual const Glyph& glyph(char32_t codePoint) = 0;
};

// Everything here runs under this lock: FreeType objects are not thread-safe.
std::mutex& textLock();
// The face for a logical font, or null (with the last error) when none can be
// loaded. Call with textLock() held; the face lives until the process ends.
SizedFace* sizedFaceFor(const LOGFONT& font);

}  // namespace ce::gdi
