// Short forms for the pictures a description lists most: a button, key, arrow, tab or
// label drawn alone at its own size in a given state, and full screens.
#pragma once
#include <functional>
#include <string>

#include "art/painter.h"
#include "art/program.h"

namespace art {

Picture buttonPicture(int id, int width, int height, std::string label, State state = State::Pressed);
Picture tilePicture(int id, int width, int height, std::string label, Glyph glyph, State state = State::Pressed);
Picture keyPicture(int id, int width, int height, std::string label, State state = State::Pressed);
Picture arrowPicture(int id, int width, int height, Direction direction, State state = State::Pressed);
Picture doubleArrowPicture(int id, int width, int height, Direction direction, State state = State::Pressed);
Picture backPicture(int id, int width, int height, State state = State::Pressed);
Picture powerPicture(int id, int width, int height, State state = State::Pressed);
Picture tabPicture(int id, int width, int height, std::string label, State state = State::Pressed);
Picture labelPicture(int id, int width, int height, std::string label, State state = State::Highlight);
Picture screenPicture(int id, std::string note, std::function<void(Painter&)> draw);

// The picture drawn on `background`'s artwork at the top-left of `where`.
Picture placedAt(Picture picture, int background, Rect where);

// A picture that must sit seamlessly on a screen at (x, y): `screen` paints the full
// 480 x 272 backdrop it lies on, shifted, then `draw` paints in the picture's own
// coordinates.
Picture patchPicture(int id, int width, int height, int x, int y, std::string note,
                     std::function<void(Painter&)> screen, std::function<void(Painter&)> draw);

}  // namespace art
