// Pictures of the calculator: keypad, display panel and the display's characters.
#include "art/describe.h"
#include "layout.h"

namespace {

using namespace art;
using namespace calculator;

// Flat, so that characters laid on it blend in; the error texts are written in white.
constexpr Rgb kDisplay{18, 34, 30};
constexpr Rgb kSegment{150, 255, 196};

// Indexed by CalcKey, so the order must match the enum. The first entry is empty because the back
// key is drawn as an arrow.
constexpr const char* kLabels[] = {"",   "7",  "8",  "9",  "/",      "4", "5",   "6", "*",  "1",
                                   "2",  "3",  "-",  "0",  "+/-",    ".", "+",   "C", "CE", "BACKSPACE",
                                   "MC", "MR", "MS", "M+", "\u221A", "%", "1/X", "="};

bool isOperator(int key) {
  return key == KEY_DIVIDE || key == KEY_MULTIPLY || key == KEY_MINUS || key == KEY_PLUS || key == KEY_EQUALS;
}

// Draws a key for both the keypad and its pressed picture, which keeps the two alike. Operators
// and equals are light only in the normal state; a pressed key keeps the state it was given.
void drawKey(Painter& p, Rect r, int key, State state) {
  if (key == KEY_BACK) {
    p.backArrow(r, state);
    return;
  }
  p.key(r, kLabels[key], state == State::Normal && isOperator(key) ? State::Light : state);
}

void keypad(Painter& p) {
  p.backdrop("CALCULATOR", 40);
  for (int key = 0; key <= KEY_EQUALS; ++key) drawKey(p, p.face(kCalcButtons[key]), key, State::Normal);
  // The accent rectangle reaches 2 pixels beyond the panel on each side, and the panel is then
  // filled over it, leaving a frame. The order matters: reversed, the accent would cover the
  // panel.
  p.fill({kDisplayPanel.left - 2, kDisplayPanel.top - 2, kDisplayPanel.right + 2, kDisplayPanel.bottom + 2},
         palette::kAccent);
  p.fill(kDisplayPanel, kDisplay);
}

// The drawing function keeps its own copy of the text. At 14 pixels wide and a pitch of 15,
// neighbouring characters stand one pixel apart.
Picture character(const DisplayChar& c) {
  std::string text(1, c.c);
  return {c.picture, 14, 15, "display '" + text + "'", [text](Painter& p) {
            p.fill(p.bounds(), kDisplay);
            p.text(p.bounds(), text, Face::ArialBlack, 14, kSegment);
          }};
}

}  // namespace

art::Program art::describeProgram() {
  Program program{"ZelAbacus"};
  auto& b = program.bitmaps;
  b.push_back(screenPicture(IDB_CALC_BG, "keypad and display", keypad));
  for (int key = 0; key <= KEY_EQUALS; ++key) {
    const Button& button = kCalcButtons[key];
    int w = key == KEY_BACK ? 32 : button.rect.width(), h = key == KEY_BACK ? 32 : button.rect.height();
    // The key is captured by value because the drawing function outlives this pass of the loop.
    b.push_back({button.pressed, w, h, std::string("key ") + (key == KEY_BACK ? "back" : kLabels[key]) + " pressed",
                 [key](Painter& p) { drawKey(p, p.bounds(), key, State::Pressed); }});
  }
  for (const DisplayChar& c : kDisplayChars) b.push_back(character(c));
  b.push_back({IDB_MEMORY_M, 14, 18, "memory indicator", [](Painter& p) {
                 p.fill(p.bounds(), kDisplay);
                 p.text(p.bounds(), "M", Face::ArialBlack, 15, palette::kAmber);
               }});
  program.screens.assign(std::begin(kScreens), std::end(kScreens));
  program.icons.push_back({128, "+-"});
  // The number and the class name must agree with those CCalcDlg uses to open its window.
  program.dialogs.push_back({102, "ZEL_CALCULATOR", "ZEL_CALC", "System", 8});
  return program;
}
