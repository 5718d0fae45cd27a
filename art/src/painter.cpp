/*
 * Draws the themed controls, backgrounds, text and symbols with cairo. Most controls first call
 * stateFace for the gradient, border and gloss, then lay a label or shape in labelColour on top,
 * so the order of calls is the order of layers. Labels go through text, which wraps, measures with
 * fitSize and then draws. Source colour, font, line width, cap and join live in the shared cairo
 * context and persist between calls, so new drawing code must set those it depends on. A plain
 * fill or stroke consumes the path, while the preserve forms keep it for a second pass.
 */
#include "art/painter.h"

#include "art/program.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// The ends of the vertical gradient and the colour of the one-pixel outline.
struct FaceStyle {
  Rgb top, bottom, border;
};

// Normal leaves the switch and takes the final return. A change of face here must be matched in
// labelColour, or the label may lose its contrast.
FaceStyle styleOf(State state) {
  switch (state) {
    case State::Pressed:
      return {{70, 178, 255}, {18, 92, 178}, {170, 222, 255}};
    case State::Grey:
      return {{66, 68, 72}, {48, 50, 54}, {82, 84, 88}};
    case State::Highlight:
      return {{255, 200, 80}, {214, 130, 20}, {255, 230, 160}};
    case State::Light:
      return {{236, 242, 248}, {188, 198, 212}, {120, 136, 160}};
    case State::Normal:
      break;
  }
  return {{62, 74, 94}, {30, 36, 48}, {104, 122, 150}};
}

const char* familyOf(Face face) {
  switch (face) {
    case Face::Arial:
      return "Arial";
    case Face::TimesNewRoman:
      return "Times New Roman";
    case Face::ArialBlack:
      break;
  }
  return "Arial Black";
}

// Cairo measures and draws with the font currently selected in the context, so this has to run
// before text extents are read or text is shown.
void selectFace(cairo_t* cr, Face face, double px) {
  cairo_select_font_face(cr, familyOf(face), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, px);
}

// Returns at least one line, even for an empty string, so callers can divide by the count. A
// trailing line break yields an empty last line.
std::vector<std::string> splitLines(std::string_view s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = s.find('\n', start);
    // When no break is left, npos serves as the length and takes the rest of the string.
    lines.emplace_back(s.substr(start, nl == std::string_view::npos ? nl : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Puts a two-word label on two lines when one line would make it too small to read.
std::string wrapIfNarrow(cairo_t* cr, std::string_view s, Face face, double px, int maxWidth) {
  // Text that already has a line break keeps the caller's own layout.
  if (s.find('\n') != std::string_view::npos) return std::string(s);
  std::size_t space = s.find(' ');
  if (space == std::string_view::npos) return std::string(s);
  selectFace(cr, face, px);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, std::string(s).c_str(), &ext);
  if (ext.x_advance <= maxWidth) return std::string(s);
  // Break at the space nearest the middle.
  std::size_t best = space;
  // In "ABC DE FGHIJ", 12 characters long, the spaces at 3 and 6 are 3 and 0 away from the middle,
  // so the result is "ABC DE" over "FGHIJ". On a tie the earlier space wins, and only one break is
  // ever made.
  for (std::size_t i = space; i != std::string_view::npos; i = s.find(' ', i + 1)) {
    if (std::abs(double(i) - s.size() / 2.0) < std::abs(double(best) - s.size() / 2.0)) best = i;
  }
  std::string wrapped(s);
  wrapped[best] = '\n';
  return wrapped;
}

}  // namespace

// Highlight and Light have bright faces and so get dark letters; the other states have darker
// faces and get lighter ones.
Rgb labelColour(State state) {
  switch (state) {
    case State::Grey:
      return {112, 114, 118};
    case State::Highlight:
      return {30, 22, 8};
    case State::Light:
      return {20, 24, 32};
    case State::Pressed:
      return palette::kWhite;
    case State::Normal:
      break;
  }
  return palette::kText;
}

Rect Painter::face(const Button& button) const {
  // Without a program or a matching picture, the touch rectangle itself is the face. Otherwise
  // only its corner counts: a button at {10, 20, 110, 60} with a 96 x 40 picture gives {10, 20,
  // 106, 60}.
  const Picture* pressed = program_ ? program_->find(button.pressed) : nullptr;
  if (!pressed) return button.rect;
  return {button.rect.left, button.rect.top, button.rect.left + pressed->width, button.rect.top + pressed->height};
}

void Painter::roundedPath(Rect r, double radius) {
  // Runs the path through pixel centres so that a one-pixel stroke covers whole pixels instead of
  // blurring over two. For left 10 and right 20 the edges lie at 10.5 and 19.5, inside columns 10
  // and 19.
  double x = r.left + 0.5, y = r.top + 0.5, w = r.width() - 1.0, h = r.height() - 1.0;
  // A radius above half a side would make the corner arcs overlap.
  radius = std::min({radius, w / 2, h / 2});
  // Keeps cairo from drawing a line from an earlier current point to the first arc. The arcs then
  // run clockwise from the top right, and cairo joins them with the straight sides. The caller
  // fills or strokes the result.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - radius, y + radius, radius, -kPi / 2, 0);
  cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, kPi / 2);
  cairo_arc(cr_, x + radius, y + h - radius, radius, kPi / 2, kPi);
  cairo_arc(cr_, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr_);
}

void Painter::fill(Rect r, Rgb colour) {
  setColour(cr_, colour);
  // Whole-number edges coincide with pixel borders, so under an unscaled context the fill has no
  // blended rim.
  cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
  cairo_fill(cr_);
}

void Painter::verticalGradient(Rect r, Rgb top, Rgb bottom) {
  // The gradient's axis is given in drawing coordinates, so the first colour sits at the
  // rectangle's top wherever it lies.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
  cairo_set_source(cr_, p);
  cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
  cairo_fill(cr_);
  // The context holds its own reference to the source, so this one can be dropped.
  cairo_pattern_destroy(p);
}

void Painter::plainBackdrop() {
  verticalGradient(bounds(), {22, 30, 44}, {6, 9, 16});
  // A faint glow at the top centre gives the flat field some depth.
  cairo_pattern_t* glow = cairo_pattern_create_radial(width_ / 2.0, 0, 0, width_ / 2.0, 0, width_ * 0.6);
  // The glow fades from 18% opacity to none at 0.6 of the width, 288 pixels on a 480-pixel screen.
  // Beyond that the last stop continues with alpha 0, so painting everywhere leaves the rest
  // unchanged.
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.25, 0.45, 0.7, 0.18);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.25, 0.45, 0.7, 0.0);
  cairo_set_source(cr_, glow);
  cairo_paint(cr_);
  cairo_pattern_destroy(glow);
}

void Painter::backdrop(std::string_view title, int barHeight, int titleLeft) {
  plainBackdrop();
  verticalGradient({0, 0, width_, barHeight}, {34, 46, 66}, {16, 22, 34});
  // Covers the bar's last row and the one below it, so it must follow the bar's gradient. For a
  // height of 52 these are rows 51 and 52, with the dark line on row 53.
  fill({0, barHeight - 1, width_, barHeight + 1}, palette::kAccent);
  fill({0, barHeight + 1, width_, barHeight + 2}, {10, 40, 70});
  // The title has 300 pixels of width. At the default height its size starts at min(22, 26) = 22;
  // a bar of 30 rows starts at 15.
  if (!title.empty())
    text({titleLeft, 2, titleLeft + 300, barHeight - 2}, title, Face::ArialBlack, std::min(22.0, barHeight * 0.5),
         palette::kText, Align::Left);
}

void Painter::panel(Rect r) {
  roundedPath(r, 8);
  setColour(cr_, {10, 14, 22});
  // Keeps the path so that the border follows the same outline as the fill.
  cairo_fill_preserve(cr_);
  setColour(cr_, {58, 72, 94});
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
}

void Painter::stateFace(Rect r, State state, double radius) {
  FaceStyle s = styleOf(state);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, s.top.r / 255.0, s.top.g / 255.0, s.top.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, s.bottom.r / 255.0, s.bottom.g / 255.0, s.bottom.b / 255.0);
  roundedPath(r, radius);
  cairo_set_source(cr_, p);
  cairo_fill_preserve(cr_);
  cairo_pattern_destroy(p);
  setColour(cr_, s.border);
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  // Gloss on the upper half.
  Rect gloss{r.left + 2, r.top + 2, r.right - 2, r.top + std::max(3, r.height() / 2)};
  roundedPath(gloss, std::max(1.0, radius - 2));
  // A greyed face gets a fainter sheen so that it looks flat.
  setColour(cr_, palette::kWhite, state == State::Grey ? 0.03 : 0.08);
  cairo_fill(cr_);
}

void Painter::button(Rect r, std::string_view label, State state) {
  // Low buttons get smaller corners: a height of 28 gives radius 7, and from 32 up it stays at 8.
  stateFace(r, state, std::min(8, r.height() / 4));
  Rect inner{r.left + 4, r.top + 2, r.right - 4, r.bottom - 2};
  // Size 0 lets the text fit itself to the inner rectangle; an empty label leaves the bare face.
  text(inner, label, Face::ArialBlack, 0, labelColour(state));
}

void Painter::tile(Rect r, std::string_view label, Glyph g, State state) {
  stateFace(r, state, 12);
  bool twoLines = label.find('\n') != std::string_view::npos;
  // Room for the label: a third of the height, or 9/20 for two lines, but at least 18 rows. A tile
  // 90 high reserves 30 or 40. Multiplying before dividing matters, as 9 / 20 alone is 0 in
  // integers.
  int labelTop = r.bottom - std::max(18, twoLines ? r.height() * 9 / 20 : r.height() / 3);
  Rect art{r.left, r.top + 6, r.right, labelTop};
  if (g != Glyph::None) {
    glyph(art, g, state == State::Normal ? palette::kAccent : labelColour(state));
  } else {
    // With no symbol the label is centred on nearly the whole tile.
    labelTop = r.top;
  }
  text({r.left + 4, labelTop, r.right - 4, r.bottom - 4}, label, Face::ArialBlack, 0, labelColour(state));
}

void Painter::key(Rect r, std::string_view label, State state) {
  stateFace(r, state, 5);
  // A set size instead of a fitted one gives keys of equal height equal letters, as long as the
  // labels fit the width.
  text({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, label, Face::ArialBlack, std::min(20.0, r.height() * 0.5),
       labelColour(state));
}

void Painter::arrow(Rect r, Direction d, State state) {
  stateFace(r, state, 5);
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  // The tip lies s from the centre and the base 0.7 s on the other side. A 40 x 40 face gives s =
  // 10.4, so the triangle is about 18 pixels long.
  double s = std::min(r.width(), r.height()) * 0.26;
  setColour(cr_, labelColour(state));
  switch (d) {
    case Direction::Left:
      cairo_move_to(cr_, cx - s, cy), cairo_line_to(cr_, cx + s * 0.7, cy - s),
          cairo_line_to(cr_, cx + s * 0.7, cy + s);
      break;
    case Direction::Right:
      cairo_move_to(cr_, cx + s, cy), cairo_line_to(cr_, cx - s * 0.7, cy - s),
          cairo_line_to(cr_, cx - s * 0.7, cy + s);
      break;
    case Direction::Up:
      cairo_move_to(cr_, cx, cy - s), cairo_line_to(cr_, cx - s, cy + s * 0.7),
          cairo_line_to(cr_, cx + s, cy + s * 0.7);
      break;
    case Direction::Down:
      cairo_move_to(cr_, cx, cy + s), cairo_line_to(cr_, cx - s, cy - s * 0.7),
          cairo_line_to(cr_, cx + s, cy - s * 0.7);
      break;
  }
  cairo_close_path(cr_);
  cairo_fill(cr_);
}

void Painter::doubleArrow(Rect r, Direction d, State state) {
  stateFace(r, state, 8);
  double cy = (r.top + r.bottom) / 2.0, s = r.height() * 0.28, cx = (r.left + r.right) / 2.0;
  // Only Left is told apart; any other direction points right.
  double dir = d == Direction::Left ? -1 : 1;
  setColour(cr_, labelColour(state));
  // Pointing right, the triangles span cx - 1.6 s to cx + 0.1 s and cx + 0.2 s to cx + 1.9 s,
  // leaving a narrow gap between them. Since s depends on the height alone, the face must be wide
  // enough for 3.5 s.
  for (double offset : {-s * 0.9, s * 0.9}) {
    double tip = cx + offset + dir * s;
    cairo_move_to(cr_, tip, cy);
    cairo_line_to(cr_, tip - dir * 1.7 * s, cy - s);
    cairo_line_to(cr_, tip - dir * 1.7 * s, cy + s);
    cairo_close_path(cr_);
  }
  cairo_fill(cr_);
}

void Painter::backArrow(Rect r, State state) {
  stateFace(r, state, 6);
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double s = std::min(r.width(), r.height()) * 0.24;
  setColour(cr_, labelColour(state));
  cairo_set_line_width(cr_, std::max(2.0, s * 0.45));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  // A U-turn arrow: the usual "back" sign of the unit.
  cairo_new_path(cr_);
  // Runs clockwise from the top through the right side to the bottom, where the next line adds the
  // tail to the left.
  cairo_arc(cr_, cx + s * 0.2, cy + s * 0.15, s, -kPi / 2, kPi / 2);
  cairo_line_to(cr_, cx - s * 0.6, cy + s * 1.15);
  cairo_stroke(cr_);
  // The head's tip is at cy - 0.85 s, the height of the arc's upper end (0.15 s - s), so the head
  // continues the curve.
  cairo_move_to(cr_, cx - s * 1.3, cy - s * 0.85);
  cairo_line_to(cr_, cx - s * 0.1, cy - s * 1.6);
  cairo_line_to(cr_, cx - s * 0.1, cy - s * 0.1);
  cairo_close_path(cr_);
  cairo_fill(cr_);
}

void Painter::power(Rect r, State state) {
  stateFace(r, state, 6);
  // One pixel below the middle, as the stem rises above the ring.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0 + 1;
  double s = std::min(r.width(), r.height()) * 0.28;
  setColour(cr_, state == State::Normal ? Rgb{255, 90, 70} : labelColour(state));
  cairo_set_line_width(cr_, std::max(2.0, s * 0.3));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr_);
  // Leaves 0.6 radians open on each side of the top, a gap of about 69 degrees for the stem.
  cairo_arc(cr_, cx, cy, s, -kPi / 2 + 0.6, 3 * kPi / 2 - 0.6);
  cairo_stroke(cr_);
  cairo_move_to(cr_, cx, cy - s * 1.25);
  cairo_line_to(cr_, cx, cy - s * 0.2);
  cairo_stroke(cr_);
}

void Painter::tab(Rect r, std::string_view label, State state) {
  // Uses the serif face at 0.7 of the height; a label too wide for the tab is wrapped or reduced
  // by text.
  stateFace(r, state, 4);
  text({r.left + 2, r.top + 1, r.right - 2, r.bottom - 1}, label, Face::TimesNewRoman, r.height() * 0.7,
       labelColour(state));
}

void Painter::rowLabel(Rect r, std::string_view s, State state) {
  // A normal label has no face, so whatever was drawn before shows behind the letters.
  if (state != State::Normal) stateFace(r, state, 5);
  text({r.left + 2, r.top + 1, r.right - 2, r.bottom - 1}, s, Face::ArialBlack, 0,
       state == State::Normal ? Rgb{196, 206, 222} : labelColour(state));
}

void Painter::valueBox(Rect r, std::string_view s) {
  roundedPath(r, 3);
  setColour(cr_, {220, 228, 238});
  cairo_fill_preserve(cr_);
  setColour(cr_, palette::kAccent);
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  if (!s.empty()) text(r, s, Face::ArialBlack, r.height() * 0.7, {20, 24, 32});
}

void Painter::barTrack(Rect r) {
  // The outline is one pixel larger on each side, which leaves the whole of r to the bar.
  roundedPath({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, 3);
  setColour(cr_, {90, 106, 130});
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  verticalGradient(r, {196, 204, 216}, {236, 240, 246});
  // Tenth marks under the bar help reading the level.
  setColour(cr_, {160, 170, 186});
  for (int i = 1; i < 10; ++i) {
    double x = r.left + r.width() * i / 10.0;
    // Rounding down puts each mark on a whole pixel column: with left 11 and width 128, the first
    // falls at 23.8 and is drawn at 23.
    cairo_rectangle(cr_, std::floor(x), r.bottom - 4, 1, 3);
  }
  cairo_fill(cr_);
}

void Painter::barFill(Rect r, Rgb from, Rgb to, bool vertical) {
  // Only the gradient's axis changes with `vertical`; the light stripe stays along the top edge.
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, r.top, 0, r.bottom)
                                : cairo_pattern_create_linear(r.left, 0, r.right, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, from.r / 255.0, from.g / 255.0, from.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, to.r / 255.0, to.g / 255.0, to.b / 255.0);
  cairo_set_source(cr_, p);
  cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
  // Highlight stripe along the top.
  setColour(cr_, palette::kWhite, 0.25);
  // A fifth of the height, starting one row down: rows 1 to 4 of a bar 20 high.
  cairo_rectangle(cr_, r.left, r.top + 1, r.width(), std::max(1, r.height() / 5));
  cairo_fill(cr_);
}

void Painter::scale(Rect r, int centreX) {
  double mid = (r.top + r.bottom) / 2.0;
  // A groove 6 rows high around the middle, with the tick marks above and below it.
  roundedPath({r.left, int(mid) - 3, r.right, int(mid) + 3}, 3);
  setColour(cr_, {12, 16, 24});
  cairo_fill_preserve(cr_);
  setColour(cr_, {80, 96, 120});
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
  setColour(cr_, {120, 136, 160});
  for (int i = 0; i <= 10; ++i) {
    // Width minus 1 keeps the eleventh tick on the last column: a width of 101 puts the ticks at
    // offsets 0, 10 and so on up to 100.
    double x = r.left + (r.width() - 1) * i / 10.0;
    cairo_rectangle(cr_, std::floor(x), r.top + 2, 1, 4);
    cairo_rectangle(cr_, std::floor(x), r.bottom - 6, 1, 4);
  }
  cairo_fill(cr_);
  setColour(cr_, palette::kAmber);
  // centreX is a drawing coordinate, not an offset from r.left, and is the left one of the two
  // columns.
  cairo_rectangle(cr_, centreX, r.top, 2, r.height());
  cairo_fill(cr_);
}

void Painter::marker(Rect r, Rgb colour) {
  stateFace(r, State::Pressed, 3);
  setColour(cr_, colour);
  // The line stops 4 rows short of both ends, so r has to be more than 8 high.
  cairo_rectangle(cr_, (r.left + r.right) / 2.0 - 1, r.top + 4, 2, r.height() - 8);
  cairo_fill(cr_);
}

void Painter::warningSign(Rect r) {
  // s is the side of a nearly equilateral triangle, whose height is 0.87 s. The factor 1.15 is
  // about 1 / 0.87, so the sign fits the height too: 80 x 64 gives s = 73.6 and a height of 64.
  double cx = (r.left + r.right) / 2.0, s = std::min(double(r.width()), r.height() * 1.15);
  double top = r.top + (r.height() - s * 0.87) / 2, bottom = top + s * 0.87;
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr_, cx, top);
  cairo_line_to(cr_, cx + s / 2, bottom);
  cairo_line_to(cr_, cx - s / 2, bottom);
  cairo_close_path(cr_);
  setColour(cr_, palette::kWarning);
  cairo_fill_preserve(cr_);
  cairo_set_line_width(cr_, std::max(2.0, s * 0.05));
  setColour(cr_, {255, 236, 160});
  cairo_stroke(cr_);
  setColour(cr_, {40, 28, 8});
  double barW = s * 0.09;
  cairo_rectangle(cr_, cx - barW / 2, top + s * 0.28, barW, s * 0.33);
  cairo_fill(cr_);
  cairo_arc(cr_, cx, bottom - s * 0.14, barW * 0.65, 0, 2 * kPi);
  cairo_fill(cr_);
}

void Painter::notice(std::string_view heading, std::string_view body, bool withSign) {
  plainBackdrop();
  Rect frame{24, 24, width_ - 24, height_ - 24};
  roundedPath(frame, 14);
  setColour(cr_, {14, 20, 32});
  cairo_fill_preserve(cr_);
  setColour(cr_, withSign ? palette::kWarning : palette::kAccent);
  cairo_set_line_width(cr_, 2);
  cairo_stroke(cr_);
  // The sign takes rows 36 to 99 and moves the heading from 40 to 104. On a screen 272 high this
  // leaves the body rows 148 to 237, against 84 to 237 without the sign.
  int textTop = 40;
  if (withSign) {
    warningSign({width_ / 2 - 40, 36, width_ / 2 + 40, 100});
    textTop = 104;
  }
  text({40, textTop, width_ - 40, textTop + 40}, heading, Face::ArialBlack, 28,
       withSign ? palette::kWarning : palette::kText);
  text({40, textTop + 44, width_ - 40, height_ - 34}, body, Face::Arial, 17, palette::kText);
}

// Finds a font size by measuring and stepping down by 0.5. A given px is the upper limit and only
// the width is checked; with px = 0 the height is checked as well, with 10% tolerance. At 6 or
// below it gives up and returns the size even if the text does not fit. It leaves the last
// measured font selected, so callers select theirs again.
double Painter::fitSize(std::string_view s, Face face, double px, int maxWidth, int maxHeight) {
  auto lines = splitLines(s);
  // With a height of 24, one line starts at 14.88 and two lines at 7.44.
  double size = px > 0 ? px : std::min(20.0, maxHeight * 0.62 / lines.size());
  while (size > 6) {
    selectFace(cr_, face, size);
    double widest = 0;
    for (const auto& line : lines) {
      cairo_text_extents_t ext;
      cairo_text_extents(cr_, line.c_str(), &ext);
      widest = std::max(widest, ext.x_advance);
    }
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // The advance of the widest line decides, so one long line shrinks them all.
    if (widest <= maxWidth && (px > 0 || fe.height * lines.size() <= maxHeight * 1.1)) break;
    size -= 0.5;
  }
  return size;
}

void Painter::text(Rect r, std::string_view s, Face face, double px, Rgb colour, Align align) {
  if (s.empty()) return;
  // The trial size for the wrap is px itself or an estimate from the height, not yet the final
  // size.
  std::string wrapped = wrapIfNarrow(cr_, s, face, px > 0 ? px : std::min(20.0, r.height() * 0.55), r.width());
  // Compares both layouts only when the size is free and the break was added here. A break that
  // came with the text, or one made at a set size, stays.
  if (px <= 0 && wrapped.find('\n') != std::string::npos && splitLines(s).size() == 1) {
    // Keep one line unless two lines read larger.
    double one = fitSize(s, face, 0, r.width(), r.height());
    double two = fitSize(wrapped, face, 0, r.width(), r.height());
    // Equal sizes go to the single line.
    if (one >= two) wrapped = std::string(s);
  }
  double size = fitSize(wrapped, face, px, r.width(), r.height());
  selectFace(cr_, face, size);
  auto lines = splitLines(wrapped);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  // Caps the spacing at 1.15 times the size, so fonts with a tall line box do not spread the lines
  // apart.
  double lineH = std::min(fe.height, size * 1.15);
  double total = lineH * lines.size();
  // Baseline of the first line, with the block centred. For top 0, height 40, line height 20,
  // ascent 16 and descent 4 it is 10 + (20 + 16 - 4) / 2 = 26.
  double y = r.top + (r.height() - total) / 2 + (lineH + fe.ascent - fe.descent) / 2;
  setColour(cr_, colour);
  for (const auto& line : lines) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, line.c_str(), &ext);
    double x = align == Align::Left    ? r.left
               : align == Align::Right ? r.right - ext.x_advance
                                       : r.left + (r.width() - ext.x_advance) / 2 - ext.x_bearing / 2;
    // Rounds only the drawn position; y keeps its fraction, so rounding errors do not add up over
    // several lines.
    cairo_move_to(cr_, std::round(x), std::round(y));
    cairo_show_text(cr_, line.c_str());
    y += lineH;
  }
}

void Painter::outlinedText(Rect r, std::string_view s, double px, Rgb fillColour, Rgb outline) {
  std::string line(s);
  // The 4 pixels held back leave 2 on each side for the outline, which reaches 1.25 beyond the
  // letters.
  double size = fitSize(line, Face::ArialBlack, px, r.width() - 4, r.height());
  selectFace(cr_, Face::ArialBlack, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, line.c_str(), &ext);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  // Centres the visible ink rather than the advance and line box, so letters without descenders
  // still sit in the middle.
  double x = std::round(r.left + (r.width() - ext.width) / 2 - ext.x_bearing);
  double y = std::round(r.top + (r.height() - ext.height) / 2 - ext.y_bearing);
  cairo_move_to(cr_, x, y);
  cairo_text_path(cr_, line.c_str());
  setColour(cr_, outline);
  cairo_set_line_width(cr_, 2.5);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  // The fill comes after the stroke and covers its inner half; the other way round, the outline
  // would eat into the letters.
  cairo_stroke_preserve(cr_);
  setColour(cr_, fillColour);
  cairo_fill(cr_);
}

void Painter::glyph(Rect r, Glyph g, Rgb colour) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  // Shapes are built from fractions of s around the centre. A full circle spans 0.84 of the
  // shorter side, leaving room for the line width.
  double s = std::min(r.width(), r.height()) * 0.42;
  setColour(cr_, colour);
  cairo_set_line_width(cr_, std::max(1.5, s * 0.14));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr_);
  switch (g) {
    case Glyph::None:
      return;
    case Glyph::Compass:
      cairo_arc(cr_, cx, cy, s, 0, 2 * kPi), cairo_stroke(cr_);
      cairo_move_to(cr_, cx, cy - s * 0.8), cairo_line_to(cr_, cx + s * 0.3, cy), cairo_line_to(cr_, cx, cy + s * 0.8);
      cairo_line_to(cr_, cx - s * 0.3, cy), cairo_close_path(cr_), cairo_fill(cr_);
      return;
    case Glyph::Disc:
      cairo_arc(cr_, cx, cy, s, 0, 2 * kPi), cairo_stroke(cr_);
      cairo_arc(cr_, cx, cy, s * 0.25, 0, 2 * kPi), cairo_fill(cr_);
      // A short arc at the upper left, from -162 to -108 degrees, that reads as a reflection.
      cairo_arc(cr_, cx, cy, s * 0.62, -kPi * 0.9, -kPi * 0.6), cairo_stroke(cr_);
      return;
    case Glyph::Radio:
      cairo_rectangle(cr_, cx - s, cy - s * 0.3, 2 * s, s * 1.2), cairo_stroke(cr_);
      cairo_move_to(cr_, cx - s * 0.7, cy - s * 0.4), cairo_line_to(cr_, cx + s * 0.6, cy - s), cairo_stroke(cr_);
      cairo_arc(cr_, cx - s * 0.45, cy + s * 0.3, s * 0.28, 0, 2 * kPi), cairo_fill(cr_);
      cairo_rectangle(cr_, cx + s * 0.1, cy + s * 0.05, s * 0.65, s * 0.12);
      cairo_rectangle(cr_, cx + s * 0.1, cy + s * 0.4, s * 0.65, s * 0.12), cairo_fill(cr_);
      return;
    case Glyph::Input:
      for (double dx : {-s * 0.6, s * 0.6}) {
        // Starts a separate subpath, so no line leads into the circle.
        cairo_new_sub_path(cr_), cairo_arc(cr_, cx + dx, cy, s * 0.4, 0, 2 * kPi), cairo_stroke(cr_);
        cairo_arc(cr_, cx + dx, cy, s * 0.12, 0, 2 * kPi), cairo_fill(cr_);
      }
      return;
    case Glyph::Grid:
      // Squares of 0.9 s at steps of 1.1 s fill the span from -s to +s with a gap of 0.2 s.
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) cairo_rectangle(cr_, cx - s + i * s * 1.1, cy - s + j * s * 1.1, s * 0.9, s * 0.9);
      cairo_fill(cr_);
      return;
    case Glyph::Gear:
      // Eight spokes, 45 degrees apart, form the teeth; the ring drawn afterwards covers their
      // inner ends.
      for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        cairo_move_to(cr_, cx + std::cos(a) * s * 0.6, cy + std::sin(a) * s * 0.6);
        cairo_line_to(cr_, cx + std::cos(a) * s, cy + std::sin(a) * s);
      }
      // Cairo reads the line width when it strokes, so setting it after the path is built still
      // works.
      cairo_set_line_width(cr_, s * 0.28), cairo_stroke(cr_);
      cairo_set_line_width(cr_, s * 0.2), cairo_arc(cr_, cx, cy, s * 0.55, 0, 2 * kPi), cairo_stroke(cr_);
      return;
    case Glyph::Calculator:
      cairo_rectangle(cr_, cx - s * 0.75, cy - s, s * 1.5, s * 2), cairo_stroke(cr_);
      cairo_rectangle(cr_, cx - s * 0.5, cy - s * 0.75, s, s * 0.4), cairo_fill(cr_);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          cairo_rectangle(cr_, cx - s * 0.5 + i * s * 0.38, cy - s * 0.15 + j * s * 0.38, s * 0.22, s * 0.22);
      cairo_fill(cr_);
      return;
    case Glyph::Calendar:
      cairo_rectangle(cr_, cx - s, cy - s * 0.8, 2 * s, s * 1.8), cairo_stroke(cr_);
      cairo_rectangle(cr_, cx - s, cy - s * 0.8, 2 * s, s * 0.45), cairo_fill(cr_);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
          cairo_rectangle(cr_, cx - s * 0.8 + i * s * 0.42, cy + j * s * 0.45, s * 0.25, s * 0.25);
      cairo_fill(cr_);
      return;
    case Glyph::Speaker:
      cairo_move_to(cr_, cx - s, cy - s * 0.35), cairo_line_to(cr_, cx - s * 0.5, cy - s * 0.35);
      cairo_line_to(cr_, cx, cy - s * 0.8), cairo_line_to(cr_, cx, cy + s * 0.8),
          cairo_line_to(cr_, cx - s * 0.5, cy + s * 0.35);
      cairo_line_to(cr_, cx - s, cy + s * 0.35), cairo_close_path(cr_), cairo_fill(cr_);
      // The speaker body's fill has emptied the path, so each sound wave is an open arc of its
      // own, 0.8 radians above and below the axis.
      cairo_arc(cr_, cx, cy, s * 0.5, -0.8, 0.8), cairo_stroke(cr_);
      cairo_arc(cr_, cx, cy, s * 0.9, -0.8, 0.8), cairo_stroke(cr_);
      return;
    case Glyph::Display:
      cairo_rectangle(cr_, cx - s, cy - s * 0.7, 2 * s, s * 1.3), cairo_stroke(cr_);
      cairo_move_to(cr_, cx - s * 0.4, cy + s), cairo_line_to(cr_, cx + s * 0.4, cy + s), cairo_stroke(cr_);
      return;
    case Glyph::Clock:
      cairo_arc(cr_, cx, cy, s, 0, 2 * kPi), cairo_stroke(cr_);
      cairo_move_to(cr_, cx, cy - s * 0.65), cairo_line_to(cr_, cx, cy),
          cairo_line_to(cr_, cx + s * 0.45, cy + s * 0.3);
      cairo_stroke(cr_);
      return;
    case Glyph::Info:
      cairo_arc(cr_, cx, cy, s, 0, 2 * kPi), cairo_stroke(cr_);
      cairo_arc(cr_, cx, cy - s * 0.45, s * 0.13, 0, 2 * kPi), cairo_fill(cr_);
      cairo_move_to(cr_, cx, cy - s * 0.1), cairo_line_to(cr_, cx, cy + s * 0.55), cairo_stroke(cr_);
      return;
    case Glyph::Target:
      cairo_arc(cr_, cx, cy, s * 0.6, 0, 2 * kPi), cairo_stroke(cr_);
      cairo_move_to(cr_, cx - s, cy), cairo_line_to(cr_, cx + s, cy);
      cairo_move_to(cr_, cx, cy - s), cairo_line_to(cr_, cx, cy + s), cairo_stroke(cr_);
      return;
    case Glyph::Card:
      // The upper right corner is cut off, as on a memory card.
      cairo_move_to(cr_, cx - s * 0.7, cy - s), cairo_line_to(cr_, cx + s * 0.35, cy - s);
      cairo_line_to(cr_, cx + s * 0.7, cy - s * 0.65), cairo_line_to(cr_, cx + s * 0.7, cy + s);
      cairo_line_to(cr_, cx - s * 0.7, cy + s), cairo_close_path(cr_), cairo_stroke(cr_);
      cairo_rectangle(cr_, cx - s * 0.4, cy + s * 0.5, s * 0.8, s * 0.2), cairo_fill(cr_);
      return;
    case Glyph::Update:
      // Sweeps 288 degrees and leaves a gap of 72 centred on the top; the arrowhead sits at the
      // arc's right-hand end.
      cairo_arc(cr_, cx, cy, s * 0.8, -kPi * 0.3, kPi * 1.3), cairo_stroke(cr_);
      cairo_move_to(cr_, cx + s * 0.75, cy - s * 0.95), cairo_line_to(cr_, cx + s * 0.85, cy - s * 0.2);
      cairo_line_to(cr_, cx + s * 0.1, cy - s * 0.35), cairo_close_path(cr_), cairo_fill(cr_);
      return;
    case Glyph::Map:
      // The upper and lower edges zigzag in parallel, which suggests a folded sheet.
      cairo_move_to(cr_, cx - s, cy - s * 0.7), cairo_line_to(cr_, cx - s * 0.35, cy - s);
      cairo_line_to(cr_, cx + s * 0.35, cy - s * 0.7), cairo_line_to(cr_, cx + s, cy - s);
      cairo_line_to(cr_, cx + s, cy + s * 0.7), cairo_line_to(cr_, cx + s * 0.35, cy + s);
      cairo_line_to(cr_, cx - s * 0.35, cy + s * 0.7), cairo_line_to(cr_, cx - s, cy + s), cairo_close_path(cr_);
      cairo_stroke(cr_);
      return;
    case Glyph::Chip:
      cairo_rectangle(cr_, cx - s * 0.6, cy - s * 0.6, s * 1.2, s * 1.2), cairo_stroke(cr_);
      // Three pins each at the top and bottom, running from the body's edge at 0.6 s out to s.
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr_, cx + i * s * 0.35, cy - s * 0.6), cairo_line_to(cr_, cx + i * s * 0.35, cy - s);
        cairo_move_to(cr_, cx + i * s * 0.35, cy + s * 0.6), cairo_line_to(cr_, cx + i * s * 0.35, cy + s);
      }
      cairo_stroke(cr_);
      return;
  }
}

}  // namespace art
