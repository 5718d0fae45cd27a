/*
 * Builds Picture records for single controls and full screens. Each factory fills in the id, size
 * and a readable note, and stores a lambda that paints later, when it is handed a Painter. The
 * simple controls fill the Painter's whole bounds, so the picture's size is also the control's
 * size. Labels and states are captured by value because the factory's arguments are gone by the
 * time the lambda runs.
 */
#include "art/describe.h"

#include <cairo.h>

#include "art/layout_types.h"

namespace art {
namespace {

// Wording for the notes only; it has no effect on the drawing. Normal leaves the switch and shares
// the final return.
std::string stateName(State s) {
  switch (s) {
    case State::Pressed:
      return "pressed";
    case State::Grey:
      return "greyed";
    case State::Highlight:
      return "highlighted";
    case State::Light:
      return "light";
    case State::Normal:
      break;
  }
  return "normal";
}

std::string directionName(Direction d) {
  switch (d) {
    case Direction::Left:
      return "'<'";
    case Direction::Right:
      return "'>'";
    case Direction::Up:
      return "up";
    case Direction::Down:
      return "down";
  }
  return {};
}

}  // namespace

Picture buttonPicture(int id, int width, int height, std::string label, State state) {
  // The members are initialised by position, so this order must follow the declaration of Picture:
  // id, width, height, note, draw.
  return {id, width, height, label + " " + stateName(state),
          [label, state](Painter& p) { p.button(p.bounds(), label, state); }};
}

Picture tilePicture(int id, int width, int height, std::string label, Glyph glyph, State state) {
  return {id, width, height, label + " " + stateName(state),
          [label, glyph, state](Painter& p) { p.tile(p.bounds(), label, glyph, state); }};
}

Picture keyPicture(int id, int width, int height, std::string label, State state) {
  return {id, width, height, "key " + label + " " + stateName(state),
          [label, state](Painter& p) { p.key(p.bounds(), label, state); }};
}

Picture arrowPicture(int id, int width, int height, Direction direction, State state) {
  return {id, width, height, directionName(direction) + " " + stateName(state),
          [direction, state](Painter& p) { p.arrow(p.bounds(), direction, state); }};
}

Picture doubleArrowPicture(int id, int width, int height, Direction direction, State state) {
  return {id, width, height, "double " + directionName(direction) + " " + stateName(state),
          [direction, state](Painter& p) { p.doubleArrow(p.bounds(), direction, state); }};
}

Picture backPicture(int id, int width, int height, State state) {
  return {id, width, height, "back " + stateName(state), [state](Painter& p) { p.backArrow(p.bounds(), state); }};
}

Picture powerPicture(int id, int width, int height, State state) {
  return {id, width, height, "power " + stateName(state), [state](Painter& p) { p.power(p.bounds(), state); }};
}

Picture tabPicture(int id, int width, int height, std::string label, State state) {
  return {id, width, height, "tab " + label + " " + stateName(state),
          [label, state](Painter& p) { p.tab(p.bounds(), label, state); }};
}

Picture labelPicture(int id, int width, int height, std::string label, State state) {
  return {id, width, height, label + " " + stateName(state),
          [label, state](Painter& p) { p.rowLabel(p.bounds(), label, state); }};
}

Picture screenPicture(int id, std::string note, std::function<void(Painter&)> draw) {
  return {id, 480, 272, std::move(note), std::move(draw)};
}

Picture placedAt(Picture picture, int background, Rect where) {
  // Only the top-left corner of the rectangle is used; the picture keeps its own width and height.
  picture.placedOn = Placement{background, where.left, where.top};
  return picture;
}

Picture patchPicture(int id, int width, int height, int x, int y, std::string note,
                     std::function<void(Painter&)> screen, std::function<void(Painter&)> draw) {
  return {id, width, height, std::move(note), [x, y, screen, draw](Painter& p) {
            cairo_save(p.context());
            // Shifts the backdrop so that its point (x, y) lands on the picture's origin: with x =
            // 100 and y = 50, backdrop point (100, 50) is painted at (0, 0).
            cairo_translate(p.context(), -x, -y);
            // This Painter has no program, so face() on it returns a button's own rectangle rather
            // than the size of its pressed picture.
            Painter full(p.context(), 480, 272);
            screen(full);
            // Undoes the shift before draw runs; otherwise the picture's own artwork would be
            // moved by (-x, -y) as well.
            cairo_restore(p.context());
            draw(p);
          }};
}

}  // namespace art
