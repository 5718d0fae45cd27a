// Pictures of the radio. The radio writes its texts in black: the display frame, the
// preset keys and the volume box are light.
#include <cairo.h>

#include "art/describe.h"
#include "layout.h"

namespace {

using namespace art;
using namespace tuner;

constexpr int kTitleBar = 42;  // indicators at y 15..27 and the power key at y 6..38 sit on it
constexpr Rgb kLcd{206, 228, 238};
constexpr Rgb kLcdInk{18, 40, 64};
constexpr Rgb kIndicatorLit{255, 196, 64};

// Also passed to patchPicture by letters, so the indicator patches and the full screen share the
// same title bar.
void titleBar(Painter& p) { p.backdrop("RADIO", kTitleBar); }

// The backdrop for the medium icons, which lie at y 53..66, inside the display frame's y 44..118.
// The frame is filled last so that it covers the backdrop.
void lcd(Painter& p) {
  p.backdrop("RADIO", kTitleBar);
  p.fill(kDisplayFrame, kLcd);
}

void radioScreen(Painter& p) {
  titleBar(p);
  p.power(p.face(kRadioButtons[BTN_POWER]), State::Normal);
  p.button(p.face(kRadioButtons[BTN_NAVI]), "NAVI", State::Normal);
  p.button(p.face(kRadioButtons[BTN_NAVI_VOICE]), "NAVI VOICE", State::Normal);
  Rect frame = kDisplayFrame;
  // The accent rectangle is 2 pixels larger on each side, 120..404 by 42..120. Filling the frame
  // over it afterwards leaves a 2 pixel border.
  p.fill({frame.left - 2, frame.top - 2, frame.right + 2, frame.bottom + 2}, palette::kAccent);
  p.fill(frame, kLcd);
  p.doubleArrow(p.face(kRadioButtons[BTN_SEEK_DOWN]), Direction::Left, State::Normal);
  p.doubleArrow(p.face(kRadioButtons[BTN_SEEK_UP]), Direction::Right, State::Normal);
  // The keys are drawn without text because the radio writes the preset texts itself, in
  // kPresetTextRects.
  for (int i = 0; i < 6; ++i) p.button(kRadioButtons[BTN_PRESET1 + i].rect, "", State::Light);
  p.panel(kVolumeSlot);
  // The label box ends one pixel above the slot: y 43..54, with the slot starting at 55.
  p.text({kVolumeSlot.left - 8, kVolumeSlot.top - 12, kVolumeSlot.right + 8, kVolumeSlot.top - 1}, "VOL", Face::Arial,
         9, palette::kDimText);
  p.valueBox({kVolumeNumberRect.left - 1, kVolumeNumberRect.top - 1, kVolumeNumberRect.right + 1,
              kVolumeNumberRect.bottom + 1});
}

// The indicator supplies both the picture id and the position, so the patch matches the place in
// the layout. The text is captured by value because the painter callback is stored in the picture
// and can outlive this call.
Picture letters(const Indicator& place, int width, std::string text) {
  return patchPicture(place.picture, width, 12, place.x, place.y, "indicator " + text, titleBar,
                      [text](Painter& p) { p.text(p.bounds(), text, Face::Arial, 11, kIndicatorLit); });
}

// Sets ink and line width before calling draw, so each icon only adds its shapes. As draw is a
// plain function pointer, the lambdas passed here cannot capture anything.
Picture mediumIcon(const Indicator& place, int width, std::string note, void (*draw)(cairo_t*, double, double)) {
  return patchPicture(place.picture, width, 13, place.x, place.y, note, lcd, [draw](Painter& p) {
    cairo_t* cr = p.context();
    // Cairo expects colour parts from 0 to 1, hence the division: 64 becomes about 0.25.
    cairo_set_source_rgb(cr, kLcdInk.r / 255.0, kLcdInk.g / 255.0, kLcdInk.b / 255.0);
    cairo_set_line_width(cr, 1.2);
    draw(cr, p.width(), p.height());
  });
}

}  // namespace

art::Program art::describeProgram() {
  Program program{"ZelTuner"};
  auto& b = program.bitmaps;
  b.push_back(screenPicture(IDB_RADIO_BG, "radio screen", radioScreen));
  // Id and size repeat the button's entry in kRadioButtons: 473 - 435 = 38 wide, 38 - 6 = 32 high.
  // The other button pictures follow the same rule, so a changed rectangle needs its picture
  // changed too.
  b.push_back(powerPicture(183, 38, 32));
  b.push_back(buttonPicture(197, 81, 44, "NAVI"));
  b.push_back(buttonPicture(IDB_NAVI_VOICE_ON, 81, 44, "NAVI VOICE"));
  b.push_back(doubleArrowPicture(194, 124, 35, Direction::Left));
  b.push_back(doubleArrowPicture(187, 124, 35, Direction::Right));
  b.push_back(
      {IDB_PRESET_LIGHT, 136, 29, "preset light bar", [](Painter& p) { p.button(p.bounds(), "", State::Highlight); }});
  // Row 0 is always the bar's top: hot at the top, cool at the foot.
  b.push_back({IDB_VOLUME_GRADIENT, 20, 69, "volume bar gradient", [](Painter& p) {
                 // At full height the 69 rows span y 57..126 and the 20 columns x 440..460, which
                 // fits inside kVolumeSlot.
                 p.barFill(p.bounds(), {255, 176, 48}, {40, 140, 255}, true);
               }});
  b.push_back(letters(kAf, 20, "AF"));
  b.push_back(letters(kTa, 22, "TA"));
  b.push_back(letters(kTp, 20, "TP"));
  b.push_back(letters(kPty, 33, "PTY"));
  b.push_back(letters(kEon, 35, "EON"));
  b.push_back(letters(kStereo, 20, "ST"));
  // The three DZ pictures share one place at x 346, but the next two are 38 wide instead of 20.
  b.push_back(letters(kDz, 20, "DZ"));
  b.push_back(letters(kDDz, 38, "D-DZ"));
  b.push_back(letters(kCDz, 38, "C-DZ"));
  // Radius 5.4 plus half the line width reaches 6.0 from the centre at 6.5, so the circle stays
  // inside the 13 by 13 picture.
  b.push_back(mediumIcon(kMediumDisc, 13, "disc (circled plus)", [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 5.4, 0, 6.2832), cairo_stroke(cr);
    cairo_move_to(cr, w / 2, 3.5), cairo_line_to(cr, w / 2, h - 3.5);
    cairo_move_to(cr, 3.5, h / 2), cairo_line_to(cr, w - 3.5, h / 2), cairo_stroke(cr);
  }));
  // The bar fills y 1..3.5 and the outline starts at y 5, which keeps a gap between them.
  b.push_back(mediumIcon(kMediumCase, 12, "case (bar at its head)", [](cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 2, 5, w - 4, h - 7), cairo_stroke(cr);
    cairo_rectangle(cr, 3, 1, w - 6, 2.5), cairo_fill(cr);
  }));
  // Here the outline ends at y 8 and the bar fills y 9.5..12.
  b.push_back(mediumIcon(kMediumCard, 11, "card (bar at its foot)", [](cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 2, 2, w - 4, h - 7), cairo_stroke(cr);
    cairo_rectangle(cr, 3, h - 3.5, w - 6, 2.5), cairo_fill(cr);
  }));

  program.screens.assign(std::begin(kScreens), std::end(kScreens));
  program.icons.push_back({128, "R"});
  // Face and size are free: every text is drawn with this face at its own pixel height.
  program.dialogs.push_back({102, "ZEL_RADIO", "ZEL_RADIO", kDialogFace, 10});
  return program;
}
