/*
 * Builds the pictures laid over video and draws the control pad. The Picture factories store a
 * lambda to be run later and then set the overlay flag, which makes black the transparent key; the
 * colours they name themselves therefore stay off pure black. controlPad and mediumIcon instead
 * draw at once into the Painter they are given, in the coordinates of the rectangles passed to
 * them.
 */
#include "art/overlay.h"

#include <cairo.h>

#include <cmath>

#include "art/painter.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;
// 139 - 11 = 128 wide and 47 - 27 = 20 high, the size of the volume bar picture; the two must
// change together.
constexpr Rect kVolumeSlot{11, 27, 139, 47};

void setColour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Transport symbols on the pad's keys.
void transportSymbol(Painter& p, Rect r, int kind) {
  cairo_t* cr = p.context();
  // The symbol's half-height is 0.22 of the key's shorter side, and the shapes below are multiples
  // of it.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, s = std::min(r.width(), r.height()) * 0.22;
  setColour(cr, palette::kText);
  // Adds a triangle whose tip points right for dir = 1 and left for dir = -1. It only extends the
  // path; the single fill at the end paints triangles and bars together.
  auto triangle = [&](double x, double dir) {
    cairo_move_to(cr, x + dir * s, cy);
    cairo_line_to(cr, x - dir * s * 0.8, cy - s);
    cairo_line_to(cr, x - dir * s * 0.8, cy + s);
    cairo_close_path(cr);
  };
  switch (kind) {
    case 0:  // previous
      // The bar ends at cx - 1.05 s, just beyond the triangle's tip at cx - s. The last case
      // mirrors this.
      cairo_rectangle(cr, cx - s * 1.4, cy - s, s * 0.35, 2 * s), triangle(cx, -1);
      break;
    case 1:  // play / pause
      // Shifted left to make room for the two pause bars: the tip is at cx + 0.4 s and the first
      // bar starts at cx + 0.7 s.
      triangle(cx - s * 0.6, 1);
      cairo_rectangle(cr, cx + s * 0.7, cy - s, s * 0.35, 2 * s),
          cairo_rectangle(cr, cx + s * 1.25, cy - s, s * 0.35, 2 * s);
      break;
    case 2:  // stop
      cairo_rectangle(cr, cx - s, cy - s, 2 * s, 2 * s);
      break;
    default:  // next
      triangle(cx, 1), cairo_rectangle(cr, cx + s * 1.05, cy - s, s * 0.35, 2 * s);
      break;
  }
  cairo_fill(cr);
}

}  // namespace

Picture overlayText(int id, int width, int height, std::string text, OverlayTone tone) {
  Picture picture{id, width, height, "overlay " + text, [text, tone](Painter& p) {
                    // The one-pixel margin adds to the room outlinedText leaves for the outline.
                    // 17 px is the starting size, reduced when the text is too wide.
                    Rect inner{1, 1, p.width() - 1, p.height() - 1};
                    if (tone == OverlayTone::Lasting)
                      p.outlinedText(inner, text, 17, palette::kOrange, {255, 200, 120});
                    else
                      p.outlinedText(inner, text, 17, palette::kOverlayBlue, palette::kWhite);
                  }};
  // Set by name after construction, as `exact` stands between `draw` and `overlay` in the
  // aggregate.
  picture.overlay = true;
  return picture;
}

Picture overlayScreenPicture(int id, std::string note, std::function<void(Painter&)> draw) {
  Picture picture{id, 480, 272, std::move(note), std::move(draw)};
  picture.overlay = true;
  return picture;
}

Picture volumeBoxPicture(int id) {
  Picture picture{id, 150, 58, "volume box", [](Painter& p) {
                    p.panel({1, 1, 149, 57});
                    p.text({4, 3, 146, 25}, "VOLUME", Face::ArialBlack, 15, palette::kText);
                    // The program writes the number in red or white over the slot: keep it dark.
                    p.fill({kVolumeSlot.left - 1, kVolumeSlot.top - 1, kVolumeSlot.right + 1, kVolumeSlot.bottom + 1},
                           {70, 84, 104});
                    // Painted after the larger, lighter rectangle, of which a frame one pixel wide
                    // remains visible.
                    p.fill(kVolumeSlot, {26, 30, 38});
                  }};
  picture.overlay = true;
  return picture;
}

Picture volumeBarPicture(int id) {
  Picture picture{id, 128, 20, "volume bar", [](Painter& p) { p.barFill(p.bounds(), {255, 190, 60}, {255, 110, 0}); }};
  picture.overlay = true;
  return picture;
}

void mediumIcon(Painter& p, Rect r, Medium medium, Rgb colour) {
  cairo_t* cr = p.context();
  // The size follows the height alone, so a narrow rectangle does not shrink the icon: a height of
  // 50 gives s = 19, and the case is 2.4 s, about 46 pixels, wide.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, s = r.height() * 0.38;
  setColour(cr, colour);
  cairo_set_line_width(cr, 2);
  cairo_new_path(cr);
  switch (medium) {
    case Medium::Disc:
      // Stroking clears the path, so the hub's arc starts afresh and no line joins it to the rim.
      cairo_arc(cr, cx, cy, s, 0, 2 * kPi), cairo_stroke(cr);
      cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * kPi), cairo_fill(cr);
      break;
    case Medium::Case:
      cairo_rectangle(cr, cx - s * 1.2, cy - s * 0.6, s * 2.4, s * 1.6), cairo_stroke(cr);
      // Its lower edge, cy - 0.6 s, is the top edge of the case's body.
      cairo_rectangle(cr, cx - s * 0.45, cy - s * 1.0, s * 0.9, s * 0.4), cairo_stroke(cr);  // the handle
      break;
    case Medium::Card:
      cairo_move_to(cr, cx - s * 0.8, cy - s), cairo_line_to(cr, cx + s * 0.4, cy - s);
      cairo_line_to(cr, cx + s * 0.8, cy - s * 0.6), cairo_line_to(cr, cx + s * 0.8, cy + s);
      cairo_line_to(cr, cx - s * 0.8, cy + s), cairo_close_path(cr), cairo_stroke(cr);
      cairo_rectangle(cr, cx - s * 0.5, cy + s * 0.45, s, s * 0.3), cairo_fill(cr);
      break;
  }
}

void controlPad(Painter& p, const ControlPadLayout& pad) {
  // The top row's faces sit at y 7..35, where the lit NAVI VOICE badge is laid over.
  auto topFace = [](Rect r) { return Rect{r.left, 7, r.right, 35}; };
  p.button(topFace(pad.navi), "NAVI", State::Normal);
  p.button(topFace(pad.naviVoice), "NAVI VOICE", State::Normal);
  p.button(topFace(pad.close), "X", State::Normal);
  p.power(topFace(pad.power), State::Normal);
  p.button(pad.screen, "", State::Normal);
  p.glyph(pad.screen, Glyph::Display, palette::kText);
  // The order matters: the index is passed to transportSymbol as the kind of symbol.
  const Rect transport[] = {pad.previous, pad.playPause, pad.stop, pad.next};
  for (int i = 0; i < 4; ++i) {
    // The face stops 4 rows above the touch rectangle's bottom, and the symbol is centred on this
    // shorter face.
    Rect r{transport[i].left, transport[i].top, transport[i].right, transport[i].bottom - 4};
    p.button(r, "", State::Normal);
    transportSymbol(p, r, i);
  }
  // The arrows and ENTER fill their rectangles exactly, unlike the two rows above.
  p.arrow(pad.up, Direction::Up, State::Normal);
  p.arrow(pad.left, Direction::Left, State::Normal);
  p.arrow(pad.right, Direction::Right, State::Normal);
  p.arrow(pad.down, Direction::Down, State::Normal);
  p.button(pad.enter, "ENTER", State::Normal);
}

Picture naviVoiceLitPicture(int id, int width, int height) {
  Picture picture{id, width, height, "NAVI VOICE lit",
                  [](Painter& p) { p.button(p.bounds(), "NAVI VOICE", State::Highlight); }};
  picture.overlay = true;
  return picture;
}

}  // namespace art
