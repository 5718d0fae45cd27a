// The overlay module's control verb.
#include <nlohmann/json.hpp>

#include "core/board.h"
#include "overlay/overlay_handlers.h"

namespace zel::overlay {

namespace {

using json = nlohmann::json;

json describe(const ControllerSettings& s) {
  json formats = json::array();
  for (wm::PixelFormat f : s.formats) formats.push_back(std::string(wm::pixelFormatName(f)));
  return {{"formats", formats},
          {"alignSizeSrc", s.alignSizeSrc},
          {"alignSizeDest", s.alignSizeDest},
          {"colorKey", s.sourceColourKey}};
}

}  // namespace

// "overlay-caps": without arguments it tells; "formats" (names as "555", "565",
// "UYVY", "YUY2"), "alignSizeSrc", "alignSizeDest" and "colorKey" change it.
void installOverlayVerbs(board::Board& board, OverlayPlanes* planes) {
  // Works on a copy and stores it only when every field has passed. A request with good formats
  // but an alignment of -4 fails and changes nothing.
  board.registerControl("overlay-caps", [planes](std::shared_ptr<board::ControlRequest> r) {
    ControllerSettings next = planes->settings();
    const json& a = r->args;
    if (a.contains("formats")) {
      if (!a["formats"].is_array()) return r->fail("formats must be a list of 555, 565, UYVY, YUY2");
      // The list given replaces the old one. An empty list is accepted, and create then refuses
      // every format.
      next.formats.clear();
      for (const json& name : a["formats"]) {
        // The type is tested first because get throws on a value that is not a string; 565 as a
        // bare number is therefore refused.
        std::optional<wm::PixelFormat> f =
            name.is_string() ? wm::parsePixelFormat(name.get<std::string>()) : std::nullopt;
        if (!f) return r->fail("unknown overlay format " + name.dump() + " (555, 565, UYVY, YUY2)");
        next.formats.push_back(*f);
      }
    }
    auto readAlignment = [&a](const char* field, uint32_t& out) {
      // A missing field counts as success and keeps the present value.
      if (!a.contains(field)) return true;
      // Refuses negative numbers, fractions and strings; 0 passes.
      if (!a[field].is_number_unsigned()) return false;
      out = a[field].get<uint32_t>();
      return true;
    };
    if (!readAlignment("alignSizeSrc", next.alignSizeSrc) || !readAlignment("alignSizeDest", next.alignSizeDest))
      return r->fail("alignSizeSrc and alignSizeDest are numbers of pixels");
    if (a.contains("colorKey")) {
      if (!a["colorKey"].is_boolean()) return r->fail("colorKey must be true or false");
      next.sourceColourKey = a["colorKey"].get<bool>();
    }
    // Planes already made keep their format, since offers is asked only when one is created.
    planes->settings() = next;
    r->reply(describe(next));
  });
}

}  // namespace zel::overlay
