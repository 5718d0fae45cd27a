// zel overlay caps: what the display controller offers to overlay surfaces.
#include <cstdio>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;

// "565,YUY2" -> ["565", "YUY2"]; "none" or "" -> no format at all. The board checks the names.
json formatList(const std::string& text) {
  // An explicit array makes "none" go out as [] and not as JSON null.
  json list = json::array();
  if (text == "none") return list;
  size_t at = 0;
  // For "565,YUY2" the first pass cuts 0 to 3 and moves to 4; the second finds no comma, cuts 4 to
  // 8 and moves to 9, past the size of 8, which ends the loop.
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    // Empty pieces are skipped, so "565,,YUY2" still gives two names and "" gives none.
    if (comma > at) list.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return list;
}

// Builds the request only from the options that were given, then prints the full set of values
// from the board's answer, not the ones typed.
int runOverlay(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--formats", "--align-src", "--align-dest", "--color-key"})) return kExitUsage;
  if (a.positional().size() != 1 || a.positional()[0] != "caps") return kExitUsage;
  json request{{"cmd", "overlay-caps"}};
  // A missing --formats leaves the key out, which the board can tell apart from the empty list
  // that "none" sends.
  if (auto formats = a.value("--formats")) request["formats"] = formatList(*formats);
  std::optional<unsigned long long> alignSrc, alignDest;
  // The limit keeps both alignments within 32 bits, the width in which the answer is printed
  // below.
  if (!a.number("--align-src", 0xFFFFFFFFull, alignSrc) || !a.number("--align-dest", 0xFFFFFFFFull, alignDest))
    return kExitUsage;
  if (alignSrc) request["alignSizeSrc"] = *alignSrc;
  if (alignDest) request["alignSizeDest"] = *alignDest;
  if (auto key = a.value("--color-key")) {
    if (*key != "on" && *key != "off") return kExitUsage;
    request["colorKey"] = *key == "on";
  }
  json result;
  int code = controlRequest(ctx.root, request, result);
  if (code) return reportFailure(ctx.root, code, result);
  std::string formats;
  // Joins the names with commas, the same form that --formats takes; an empty list is printed as
  // "none".
  for (const json& f : result["formats"]) formats += (formats.empty() ? "" : ",") + f.get<std::string>();
  std::printf("formats %s\nalign-src %u\nalign-dest %u\ncolor-key %s\n", formats.empty() ? "none" : formats.c_str(),
              result["alignSizeSrc"].get<unsigned>(), result["alignSizeDest"].get<unsigned>(),
              result["colorKey"].get<bool>() ? "on" : "off");
  return kExitOk;
}
}  // namespace

ZEL_VERB(overlay,
         "zel overlay [--root DIR] caps [--formats 555,565,UYVY,YUY2|none] [--align-src N] [--align-dest N] "
         "[--color-key on|off]",
         runOverlay);

}  // namespace zel::cli
