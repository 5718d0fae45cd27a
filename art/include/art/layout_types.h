// Rectangle tables shared by a program (hit tests, drawing positions) and the artwork
// generator (what its backgrounds show where). Plain constexpr data, no dependencies.
#pragma once
#include <span>

namespace art {

// left <= x < right, top <= y < bottom: the containment rule of the touch tables.
struct Rect {
  int left;
  int top;
  int right;
  int bottom;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  constexpr bool operator==(const Rect&) const = default;
};

inline constexpr int kNoPicture = -1;

// One entry of a screen's button table: where it is touched and the picture drawn at its
// top-left corner while pressed. `invisible` areas (hidden gestures) carry no artwork.
struct Button {
  Rect rect;
  int pressed = kNoPicture;
  bool invisible = false;
};

// A screen: its background picture and the table the program hit-tests on it.
struct ScreenLayout {
  int background;
  std::span<const Button> buttons;
};

}  // namespace art
