// The board's overlay module: serves the overlay ops, lays the shown planes over the
// windows and lets the control API say what the display controller offers.
#include <nlohmann/json.hpp>

#include "core/board.h"
#include "core/module.h"
#include "core/process.h"
#include "core/win32_errors.h"
#include "overlay/overlay_planes.h"
#include "proto/overlay_ops.h"
#include "wm/window_service.h"

namespace zel::overlay {

namespace {

using json = nlohmann::json;
namespace ops = proto::overlay;

std::optional<wm::PixelFormat> formatOfBit(uint32_t bit) {
  switch (bit) {
    case ops::kRgb555: return wm::PixelFormat::Rgb555;
    case ops::kRgb565: return wm::PixelFormat::Rgb565;
    case ops::kUyvy: return wm::PixelFormat::Uyvy;
    case ops::kYuy2: return wm::PixelFormat::Yuy2;
    default: return std::nullopt;
  }
}

uint32_t bitOf(wm::PixelFormat f) {
  switch (f) {
    case wm::PixelFormat::Rgb555: return ops::kRgb555;
    case wm::PixelFormat::Rgb565: return ops::kRgb565;
    case wm::PixelFormat::Uyvy: return ops::kUyvy;
    case wm::PixelFormat::Yuy2: return ops::kYuy2;
  }
  return 0;
}

wm::Rect rectOf(const proto::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

void damageScreen() {
  if (auto* service = wm::windowService()) service->damage();
}

json describe(const ControllerSettings& s) {
  json formats = json::array();
  for (wm::PixelFormat f : s.formats) formats.push_back(std::string(wm::pixelFormatName(f)));
  return {{"formats", formats},
          {"alignSizeSrc", s.alignSizeSrc},
          {"alignSizeDest", s.alignSizeDest},
          {"colorKey", s.sourceColourKey}};
}

void installHandlers(board::Board& board, OverlayPlanes* planes) {
  board.handle<ops::Caps>([planes](board::Call&, const proto::Empty&) -> ops::Caps::Reply {
    const ControllerSettings& s = planes->settings();
    uint32_t bits = 0;
    for (wm::PixelFormat f : s.formats) bits |= bitOf(f);
    return {bits, s.alignSizeSrc, s.alignSizeDest, s.sourceColourKey};
  });
  board.handle<ops::Create>([planes](board::Call& c, const ops::Create::Request& r) -> ops::Create::Reply {
    std::optional<wm::PixelFormat> format = formatOfBit(r.format);
    if (!format || !planes->settings().offers(*format)) {
      c.fail(board::kErrorNotSupported);
      return {};
    }
    std::optional<uint32_t> id = planes->create(c.process.pid, *format, r.width, r.height);
    if (!id) c.fail(board::kErrorInvalidParameter);
    return {id.value_or(0)};
  });
  board.handle<ops::Pixels>([planes](board::Call& c, const ops::Pixels::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    if (!p) return c.fail(board::kErrorInvalidHandle);
    if (!planes->setPixels(*p, r.pitch, r.pixels)) return c.fail(board::kErrorInvalidParameter);
    if (p->shown) damageScreen();
  });
  board.handle<ops::Update>([planes](board::Call& c, const ops::Update::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    if (!p) return c.fail(board::kErrorInvalidHandle);
    const bool wasShown = p->shown;
    p->shown = r.show;
    if (r.show) {
      p->source = rectOf(r.source);
      p->dest = rectOf(r.dest);
      p->colourKey = r.colourKey && planes->settings().sourceColourKey;
      p->keyColour = r.keyColour;
    }
    if (r.show || wasShown) damageScreen();
  });
  board.handle<ops::Destroy>([planes](board::Call& c, const ops::Destroy::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    const bool shown = p && p->shown;
    planes->destroy(c.process.pid, r.plane);
    if (shown) damageScreen();
  });
}

// "overlay-caps": without arguments it tells; "formats" (names as "555", "565",
// "UYVY", "YUY2"), "alignSizeSrc", "alignSizeDest" and "colorKey" change it.
void installControl(board::Board& board, OverlayPlanes* planes) {
  board.registerControl("overlay-caps", [planes](std::shared_ptr<board::ControlRequest> r) {
    ControllerSettings next = planes->settings();
    const json& a = r->args;
    if (a.contains("formats")) {
      if (!a["formats"].is_array()) return r->fail("formats must be a list of 555, 565, UYVY, YUY2");
      next.formats.clear();
      for (const json& name : a["formats"]) {
        std::optional<wm::PixelFormat> f = name.is_string() ? wm::parsePixelFormat(name.get<std::string>()) : std::nullopt;
        if (!f) return r->fail("unknown overlay format " + name.dump() + " (555, 565, UYVY, YUY2)");
        next.formats.push_back(*f);
      }
    }
    auto readAlignment = [&a](const char* field, uint32_t& out) {
      if (!a.contains(field)) return true;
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
    planes->settings() = next;
    r->reply(describe(next));
  });
}

void install(board::Board& board) {
  // Lives as long as the board's handlers, which is the life of the process.
  auto* planes = new OverlayPlanes;
  installHandlers(board, planes);
  installControl(board, planes);
  board.onProcessGone([planes](board::Process& p) {
    if (planes->releaseOwner(p.pid)) damageScreen();
  });
  // The window service may install after this module: connect once the loop runs.
  board.loop().post([planes] {
    if (auto* service = wm::windowService()) service->setOverlaySource([planes] { return planes->scene(); });
  });
}

}  // namespace

ZEL_BOARD_MODULE(overlay_planes, install);

}  // namespace zel::overlay
