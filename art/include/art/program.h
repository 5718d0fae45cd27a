// What a program's pictures description hands to the generator: its bitmaps (each drawn
// by a painter function at its exact size) and its other resources.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "art/colour.h"
#include "art/layout_types.h"

namespace art {

class Painter;

// A picture blitted with a transparent key colour: it is drawn over `drawnOn` (the colour
// it will lie on, so that its edges blend right), then whatever is still exactly that
// colour becomes `key`.
struct ColourKey {
  Rgb key;
  Rgb drawnOn;
};

// Where a picture is laid over a background: it is drawn on that background's artwork,
// so its rounded corners and soft edges sit seamlessly on the screen.
struct Placement {
  int background;
  int x;
  int y;
};

struct Picture {
  int id;
  int width;
  int height;
  std::string note;  // what it shows, printed on the contact sheet
  std::function<void(Painter&)> draw;
  std::vector<Rgb> exact = {};  // colours that must survive quantisation unchanged
  bool overlay = false;         // black is the transparent key: kept exact, used nowhere else
  std::optional<ColourKey> colourKey = {};
  std::optional<Placement> placedOn = {};
};

struct IconResource {
  int id;
  std::string glyph;  // one or two letters on the program's badge
};

struct DialogTemplate {
  int id;
  std::string className;
  std::string caption;
  std::string font = "System";
  int pointSize = 8;
  int width = 480;
  int height = 272;
};

struct StringResource {
  int id;
  std::string text;
};

// Either numbered (`name` empty) or named like the window class. Tables are empty.
struct AcceleratorTable {
  int id = 0;
  std::string name;
};

struct Program {
  std::string name;
  std::vector<Picture> bitmaps = {};
  std::vector<IconResource> icons = {};
  std::vector<DialogTemplate> dialogs = {};
  std::vector<StringResource> strings = {};
  std::vector<AcceleratorTable> accelerators = {};
  bool clickWave = false;  // "WAVE" / "CLICK.WAV"
  // Screens whose pressed pictures are placed on their background where first used.
  std::vector<ScreenLayout> screens = {};

  const Picture* find(int id) const;
  Picture* find(int id);
};

// Gives every pressed picture of the program's screens that has no place yet the place of
// its first button.
void placePressedPictures(Program& program);

// Defined by each program's pictures description.
Program describeProgram();

}  // namespace art
