/*
 * Finds pictures by id and ties each button's pressed picture to the screen background and button
 * corner it belongs to, which must happen before rendering reads it.
 */
#include "art/program.h"

namespace art {

const Picture* Program::find(int id) const {
  for (const Picture& p : bitmaps)
    if (p.id == id) return &p;
  return nullptr;
}

Picture* Program::find(int id) { return const_cast<Picture*>(static_cast<const Program*>(this)->find(id)); }

void placePressedPictures(Program& program) {
  for (const ScreenLayout& screen : program.screens)
    for (const Button& button : screen.buttons) {
      Picture* picture = program.find(button.pressed);
      // The first button to reach a picture fixes its place.
      if (!picture || picture->overlay || picture->placedOn || picture->id == screen.background) continue;
      picture->placedOn = Placement{screen.background, button.rect.left, button.rect.top};
    }
}

}  // namespace art
