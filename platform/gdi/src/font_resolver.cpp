#include "font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>

#include "ce/gdi.h"

namespace ce::gdi {

namespace {

struct Mapping {
  std::string_view face;
  std::string_view family;
  int minimumWeight;  // a face that is bold by nature
};

// Arial and Times New Roman have metric-compatible replacements; Arial Black has none,
// so the heaviest and widest sans stands in; the CE system font is a bold sans.
constexpr std::array kMappings{
    Mapping{"arial", "Liberation Sans", 0},
    Mapping{"arial black", "DejaVu Sans", FW_HEAVY},
    Mapping{"times new roman", "Liberation Serif", 0},
    Mapping{"system", "Liberation Sans", FW_BOLD},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

const Mapping* mappingFor(const std::string& faceName) {
  std::string key = lower(faceName.empty() ? "system" : faceName);
  for (const auto& m : kMappings)
    if (key == m.face) return &m;
  return nullptr;
}

std::mutex& fontconfigLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::string hostFamilyFor(const std::string& faceName) {
  const Mapping* m = mappingFor(faceName);
  return m ? std::string(m->family) : faceName;
}

FontFile resolveFontFile(const std::string& faceName, int weight, bool italic) {
  const Mapping* m = mappingFor(faceName);
  std::string family = m ? std::string(m->family) : faceName;
  if (m) weight = std::max(weight, m->minimumWeight);
  if (weight <= 0) weight = FW_NORMAL;

  std::lock_guard g(fontconfigLock());
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, int(FcWeightFromOpenTypeDouble(std::min(weight, 1000))));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FontFile file;
  if (!match) return file;
  FcChar8* path = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
    file.path = reinterpret_cast<const char*>(path);
  FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) file.embolden = embolden;
  FcPatternDestroy(match);
  return file;
}

}  // namespace ce::gdi

// Fontconfig keeps its configuration for the life of the process; leak checkers of
// sanitizer builds are told so here, where every program that draws text links it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
