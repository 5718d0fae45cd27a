// The suite's drawing vocabulary on top of cairo: one dark automotive theme, so that
// every program's buttons, tabs, labels, boxes and tracks look alike.
#pragma once
#include <string_view>

#include "art/colour.h"
#include "art/layout_types.h"

typedef struct _cairo cairo_t;

namespace art {

struct Program;

// Light faces carry text the programs draw in black over them.
enum class State { Normal, Pressed, Grey, Highlight, Light };
enum class Direction { Left, Right, Up, Down };
enum class Face { ArialBlack, Arial, TimesNewRoman };
enum class Align { Left, Centre, Right };
enum class Glyph {
  None,
  Compass,
  Disc,
  Radio,
  Input,
  Grid,
  Gear,
  Calculator,
  Calendar,
  Speaker,
  Display,
  Clock,
  Info,
  Target,
  Card,
  Update,
  Map,
  Chip
};

namespace palette {
inline constexpr Rgb kText{232, 238, 246};
inline constexpr Rgb kDimText{150, 162, 180};
inline constexpr Rgb kAccent{64, 170, 255};
inline constexpr Rgb kAmber{255, 176, 48};
inline constexpr Rgb kOrange{255, 136, 0};
inline constexpr Rgb kWarning{255, 196, 0};
inline constexpr Rgb kOverlayBlue{40, 110, 255};
inline constexpr Rgb kWhite{255, 255, 255};
// The darkest tone overlay artwork may use: black itself is the transparent key.
inline constexpr Rgb kNearBlack{8, 8, 8};
}  // namespace palette

class Painter {
 public:
  Painter(cairo_t* cr, int width, int height, const Program* program = nullptr)
      : cr_(cr), width_(width), height_(height), program_(program) {}

  cairo_t* context() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }

  // Where a button's pressed picture lands: its own size at the rectangle's top-left, so
  // a background draws the face that the pressed picture exactly covers.
  Rect face(const Button& button) const;

  // Whole pictures.
  // Screen gradient and a title bar of `barHeight` rows, the title starting at `titleLeft`.
  void backdrop(std::string_view title, int barHeight = 52, int titleLeft = 14);
  void plainBackdrop();  // screen gradient only
  void notice(std::string_view heading, std::string_view body, bool withSign);

  // Elements at a rectangle.
  void fill(Rect r, Rgb colour);
  void verticalGradient(Rect r, Rgb top, Rgb bottom);
  void panel(Rect r);  // recessed area of a screen
  void button(Rect r, std::string_view label, State state);
  void tile(Rect r, std::string_view label, Glyph glyph, State state);
  void key(Rect r, std::string_view label, State state);  // keypad key
  void arrow(Rect r, Direction direction, State state);
  void doubleArrow(Rect r, Direction direction, State state);
  void backArrow(Rect r, State state);
  void power(Rect r, State state);
  void tab(Rect r, std::string_view label, State state);
  void rowLabel(Rect r, std::string_view text, State state);
  void valueBox(Rect r, std::string_view text = {});
  void barTrack(Rect r);
  void barFill(Rect r, Rgb from, Rgb to, bool vertical = false);
  void scale(Rect r, int centreX);  // tick scale a level marker travels along
  void marker(Rect r, Rgb colour);
  void warningSign(Rect r);
  void glyph(Rect r, Glyph glyph, Rgb colour);

  // Text: `px` is the em height in pixels; 0 fits the text to the rectangle.
  void text(Rect r, std::string_view s, Face face, double px, Rgb colour, Align align = Align::Centre);
  void outlinedText(Rect r, std::string_view s, double px, Rgb fillColour, Rgb outline);

 private:
  void roundedPath(Rect r, double radius);
  void stateFace(Rect r, State state, double radius);
  double fitSize(std::string_view s, Face face, double px, int maxWidth, int maxHeight);

  cairo_t* cr_;
  int width_;
  int height_;
  const Program* program_;
};

Rgb labelColour(State state);

}  // namespace art
