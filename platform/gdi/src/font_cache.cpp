/*
 * Turns a logical font into a FreeType face scaled to its height and renders glyphs on first use.
 * On a miss sizedFaceFor calls load, which asks the resolver for a file, opens it and runs
 * setHeight; that must succeed before glyphs are requested. The maps of faces and glyphs have no
 * lock of their own and rely on the caller holding textLock.
 */
#include "font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "ce/errors.h"
#include "font_resolver.h"

namespace ce::gdi {

namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelHeight = 1024;

FT_Library library() {
  // Initialised once; a failure stays null for the rest of the process, and load then returns no
  // face.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

class FreeTypeFace final : public SizedFace {
 public:
  FreeTypeFace(FT_Face face, bool embolden) : face_(face), embolden_(embolden) {}
  ~FreeTypeFace() override { FT_Done_Face(face_); }

  // Win32 sizes fonts by the Windows ascent and descent: a positive height is the
  // whole cell, a negative one the em square.
  bool setHeight(LONG requested) {
    long units = face_->units_per_EM ? face_->units_per_EM : 2048;
    // FreeType gives the descender as negative below the baseline, so it is negated to match the
    // Windows descent, which replaces it when the OS/2 table has an ascent.
    long winAscent = face_->ascender, winDescent = -face_->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) return false;
    // Widened before negation, since the lowest LONG has no positive counterpart.
    long long magnitude = requested < 0 ? -(long long)requested : requested;
    int cell = requested == 0 ? kDefaultCellHeight : int(std::min<long long>(magnitude, kMaxPixelHeight));
    double em;
    // With 2048 units, ascent 1854 and descent 434, height 16 gives an em of 14.3, ascent 13 and,
    // as the remainder, descent 3, so the cell is exactly 16. Height -16 gives an em of 16, ascent
    // 15 and descent 4, a cell of 19.
    if (requested >= 0) {
      em = double(cell) * units / double(winAscent + winDescent);
      ascent = int(std::lround(double(cell) * winAscent / double(winAscent + winDescent)));
      descent = cell - ascent;
    } else {
      em = cell;
      ascent = int(std::ceil(winAscent * em / units));
      descent = int(std::ceil(winDescent * em / units));
    }
    internalLeading = std::max(0, height() - int(std::lround(em)));
    // The size is passed in 64ths of a pixel, so an em of 14.32 becomes 917.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, FT_Long(std::lround(em * 64)), 0, 0};
    if (FT_Request_Size(face_, &request) != 0) return false;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    averageWidth = int(std::lround((os2 ? os2->xAvgCharWidth : face_->max_advance_width / 2) * em / units));
    maximumWidth = int(std::lround(face_->max_advance_width * em / units));
    return true;
  }

  const Glyph& glyph(char32_t codePoint) override {
    auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) return it->second;
    // The entry is made before loading, so a failed glyph is cached as empty and not tried again.
    // References stay valid because unordered_map does not move its elements when it grows.
    Glyph& g = glyphs_[codePoint];
    if (FT_Load_Char(face_, codePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    // Emboldening also widens the advance, so it comes before the advance is read.
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    // Rounds 64ths to whole pixels: 600 becomes 632 >> 6 = 9. It is set before rendering so that a
    // glyph that fails to render still moves the pen.
    g.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.coverage.resize(size_t(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
      // Rows in the FreeType bitmap lie pitch bytes apart, which may differ from the width; the
      // copy packs them tightly.
      const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
      std::copy(src, src + g.width, g.coverage.begin() + ptrdiff_t(y) * g.width);
    }
    return g;
  }

 private:
  FT_Face face_;
  bool embolden_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

using Key = std::tuple<std::string, LONG, LONG, bool>;

std::string lowerFace(const LOGFONT& font) {
  // strnlen stops at the array's end even if the name has no terminator.
  std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  std::transform(face.begin(), face.end(), face.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return face;
}

std::unique_ptr<SizedFace> load(const std::string& face, const LOGFONT& font) {
  int weight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  FontFile file = resolveFontFile(face, weight, font.lfItalic != 0);
  if (file.path.empty() || !library()) return nullptr;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(library(), file.path.c_str(), file.index, &ftFace) != 0) return nullptr;
  auto sized = std::make_unique<FreeTypeFace>(ftFace, file.embolden);
  if (!sized->setHeight(font.lfHeight)) return nullptr;
  sized->weight = weight;
  return sized;
}

}  // namespace

std::mutex& textLock() {
  static std::mutex m;
  return m;
}

SizedFace* sizedFaceFor(const LOGFONT& font) {
  static std::map<Key, std::unique_ptr<SizedFace>> faces;
  std::string face = lowerFace(font);
  // Fonts that differ only in fields left out here, such as width or underline, share one face.
  Key key{face, font.lfHeight, font.lfWeight, font.lfItalic != 0};
  auto it = faces.find(key);
  if (it == faces.end()) {
    auto loaded = load(face, font);
    // Failures are not cached, so the next call for this font tries to load it again.
    if (!loaded) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    it = faces.emplace(std::move(key), std::move(loaded)).first;
  }
  return it->second.get();
}

}  // namespace ce::gdi
