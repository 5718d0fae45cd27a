// The overlay ops of the board protocol.
#include "overlay/overlay_handlers.h"

#include "core/board.h"
#include "core/process.h"
#include "proto/errors.h"
#include "proto/overlay_ops.h"
#include "wm/window_service.h"

namespace zel::overlay {

namespace {

namespace ops = proto::overlay;

// Takes exactly one format: zero or several bits together match no case and come back as none.
std::optional<wm::PixelFormat> formatOfBit(uint32_t bit) {
  switch (bit) {
    case ops::kRgb555:
      return wm::PixelFormat::Rgb555;
    case ops::kRgb565:
      return wm::PixelFormat::Rgb565;
    case ops::kUyvy:
      return wm::PixelFormat::Uyvy;
    case ops::kYuy2:
      return wm::PixelFormat::Yuy2;
    default:
      return std::nullopt;
  }
}

uint32_t bitOf(wm::PixelFormat f) {
  switch (f) {
    case wm::PixelFormat::Rgb555:
      return ops::kRgb555;
    case wm::PixelFormat::Rgb565:
      return ops::kRgb565;
    case wm::PixelFormat::Uyvy:
      return ops::kUyvy;
    case wm::PixelFormat::Yuy2:
      return ops::kYuy2;
  }
  // Reached only by a value outside the four formats; 0 adds nothing to the mask that Caps builds.
  return 0;
}

wm::Rect rectOf(const proto::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// Does nothing while there is no window service.
void damageScreen() {
  if (auto* service = wm::windowService()) service->damage();
}

void installOverlayHandlers(board::Board& board, OverlayPlanes* planes) {
  // The settings are read at each call, so a change made through the control verb shows in the
  // next reply.
  board.handle<ops::Caps>([planes](board::Call&, const proto::Empty&) -> ops::Caps::Reply {
    const ControllerSettings& s = planes->settings();
    uint32_t bits = 0;
    for (wm::PixelFormat f : s.formats) bits |= bitOf(f);
    return {bits, s.alignSizeSrc, s.alignSizeDest, s.sourceColourKey};
  });
  board.handle<ops::Create>([planes](board::Call& c, const ops::Create::Request& r) -> ops::Create::Reply {
    std::optional<wm::PixelFormat> format = formatOfBit(r.format);
    // create refuses such a format too, but testing it here lets the caller tell an unsupported
    // format from a bad size.
    if (!format || !planes->settings().offers(*format)) {
      c.fail(proto::kErrorNotSupported);
      return {};
    }
    std::optional<uint32_t> id = planes->create(c.process.pid, *format, r.width, r.height);
    if (!id) c.fail(proto::kErrorInvalidParameter);
    // Plane ids start at 1, so the 0 of a failed call names no plane.
    return {id.value_or(0)};
  });
  board.handle<ops::Pixels>([planes](board::Call& c, const ops::Pixels::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    // A plane of another process gives the same error as an id that does not exist.
    if (!p) return c.fail(proto::kErrorInvalidHandle);
    if (!planes->setPixels(*p, r.pitch, r.pixels)) return c.fail(proto::kErrorInvalidParameter);
    if (p->shown) damageScreen();
  });
  board.handle<ops::Update>([planes](board::Call& c, const ops::Update::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    if (!p) return c.fail(proto::kErrorInvalidHandle);
    // Read before it is overwritten: a plane that was shown and is now hidden also needs the
    // screen composed again, to take it away. Hiding keeps the old rectangles and key.
    const bool wasShown = p->shown;
    p->shown = r.show;
    if (r.show) {
      p->source = rectOf(r.source);
      p->dest = rectOf(r.dest);
      // A key the controller does not offer is dropped without an error, and the plane is shown
      // without one.
      p->colourKey = r.colourKey && planes->settings().sourceColourKey;
      p->keyColour = r.keyColour;
    }
    if (r.show || wasShown) damageScreen();
  });
  board.handle<ops::Destroy>([planes](board::Call& c, const ops::Destroy::Request& r) {
    Plane* p = planes->find(c.process.pid, r.plane);
    // Noted before destroy, after which p may point to an erased plane. An unknown id is passed
    // over without an error.
    const bool shown = p && p->shown;
    planes->destroy(c.process.pid, r.plane);
    if (shown) damageScreen();
  });
}

}  // namespace zel::overlay
