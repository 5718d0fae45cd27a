// Pictures of the disc program. Overlay pictures keep black as the transparent key.
#include "art/describe.h"
#include "art/overlay.h"
#include "layout.h"

namespace {

using namespace art;
using namespace disc;

// Draws the page from the rectangles that kSettingsButtons uses for touch, so a change in the
// layout moves an arrow and its touch area together.
void settingsPage(Painter& p) {
  static const char* kRows[5] = {"SATURATION", "BRIGHTNESS", "CONTRAST", "SHARPNESS", "HUE"};
  p.panel({0, 8, 370, 271});
  for (int i = 0; i < 5; ++i) {
    p.arrow(kSettingsLeftArrows[i], Direction::Left, State::Normal);
    p.arrow(kSettingsRightArrows[i], Direction::Right, State::Normal);
    Rect bar{kSettingsBarLeft, kSettingsBarTops[i], kSettingsBarLeft + kSettingsBarWidth,
             kSettingsBarTops[i] + kSettingsBarHeight};
    // This is the empty ground of the bar; the coloured filling is a picture of its own,
    // IDB_SETTINGS_BAR, with the same width and height.
    p.fill(bar, {150, 158, 170});
    // The label takes its height from the arrow beside it, cut off at the screen's lower edge: the
    // last arrow runs from 234 to 284, so HUE gets 234 to 272.
    p.text({246, kSettingsLeftArrows[i].top, 366, std::min(272, kSettingsLeftArrows[i].bottom)}, kRows[i],
           Face::ArialBlack, 14, palette::kText, Align::Left);
  }
  p.button(kSettingsReset, "RESET", State::Normal);
  p.button(kSettingsClose, "X", State::Normal);
}

// Makes one icon as an overlay picture. The drawing function is kept in the returned Picture and
// outlives this call, so it captures m and colour by value.
Picture medium(int id, Medium m, Rgb colour, const char* note) {
  Picture picture{id, 42, 28, note, [m, colour](Painter& p) {
                    p.button(p.bounds(), "", State::Normal);
                    mediumIcon(p, {4, 2, 38, 26}, m, colour);
                  }};
  picture.overlay = true;
  return picture;
}

}  // namespace

// Collects the pictures, the icon and the dialog under their resource numbers. The numbers must
// agree with kOverlayItems and kMediumIcons in the layout, where pictures are chosen by number.
art::Program art::describeProgram() {
  Program program{"ZelDisc"};
  // A reference, as pushes to a copy would not reach program.
  auto& b = program.bitmaps;

  b.push_back(screenPicture(IDB_SPLASH, "splash", [](Painter& p) {
    p.plainBackdrop();
    p.glyph({140, 30, 340, 190}, Glyph::Disc, palette::kAccent);
    p.text({20, 190, 460, 240}, "DVD PLAYER", Face::ArialBlack, 38, palette::kText);
  }));
  b.push_back(screenPicture(IDB_DRIVE_WARNING, "driving warning",
                            [](Painter& p) { p.notice("WARNING!", "ENJOY SOUND ONLY WHILE DRIVING", true); }));

  // MUTE, TEL MUTE and DZ-MUTE pass the Lasting tone; the other texts take the default.
  b.push_back(overlayText(136, 80, 22, "MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(137, 84, 22, "MONO"));
  b.push_back(overlayText(138, 38, 22, "AF"));
  b.push_back(overlayText(139, 104, 22, "DZ-ON"));
  b.push_back(overlayText(140, 116, 22, "DZ-OFF"));
  b.push_back(overlayText(141, 56, 22, "EON"));
  b.push_back(overlayText(144, 62, 22, "PTY"));
  b.push_back(overlayText(145, 116, 22, "STEREO"));
  b.push_back(overlayText(146, 36, 22, "TA"));
  b.push_back(overlayText(154, 38, 22, "TP"));
  // The tilt ids are not in sequence, but the statuses are: 10 to 17 lead to 162, 147, 148, 143,
  // 150, 151, 152 and 153, so the number shown is the status less 10. Swapping two ids here would
  // show a wrong number.
  b.push_back(overlayText(162, 92, 22, "TILT 0"));
  b.push_back(overlayText(147, 92, 22, "TILT 1"));
  b.push_back(overlayText(148, 92, 22, "TILT 2"));
  b.push_back(overlayText(143, 92, 22, "TILT 3"));
  b.push_back(overlayText(150, 92, 22, "TILT 4"));
  b.push_back(overlayText(151, 92, 22, "TILT 5"));
  b.push_back(overlayText(152, 92, 22, "TILT 6"));
  b.push_back(overlayText(153, 92, 22, "TILT 7"));
  // The bar and the box have places of their own in kOverlayItems, 145, 140 and 165, 107, unlike
  // the texts at 10, 10.
  b.push_back(volumeBarPicture(IDB_VOLUME_BAR));
  b.push_back(volumeBoxPicture(IDB_VOLUME_BOX));
  // Statuses 21 to 24 show these four in the order FLAT, CLASSIC, POP, ROCK.
  b.push_back(overlayText(159, 72, 22, "FLAT"));
  b.push_back(overlayText(158, 118, 22, "CLASSIC"));
  b.push_back(overlayText(160, 60, 22, "POP"));
  b.push_back(overlayText(157, 80, 22, "ROCK"));
  b.push_back(overlayText(167, 130, 22, "DSP OFF"));
  b.push_back(overlayText(183, 148, 22, "TEL MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(190, 140, 22, "DZ-MUTE", OverlayTone::Lasting));
  b.push_back(overlayText(191, 76, 22, "LOUD"));
  b.push_back(overlayText(192, 70, 22, "C-DZ"));
  b.push_back(overlayText(193, 82, 22, "D-DZ"));

  // kPanelButtons takes its areas from the same kControlPad, so the drawn controls and their touch
  // areas agree.
  b.push_back(overlayScreenPicture(IDB_CONTROL_PANEL, "control panel", [](Painter& p) { controlPad(p, kControlPad); }));
  // As wide as the voice control, which runs from x 89 to 161; drawn at y 7, it ends at 35, inside
  // the control's 36.
  b.push_back(naviVoiceLitPicture(IDB_NAVI_VOICE_LIT, 72, 28));
  // Grey and current ids pair up as in kMediumIcons: 171 and 184 for medium 1, 170 and 189 for
  // medium 2, 172 and 185 for medium 3.
  b.push_back(medium(171, Medium::Disc, {150, 156, 166}, "disc, grey"));
  b.push_back(medium(184, Medium::Disc, palette::kWarning, "disc, current"));
  b.push_back(medium(170, Medium::Case, {150, 156, 166}, "case, grey"));
  b.push_back(medium(189, Medium::Case, palette::kWarning, "case, current"));
  b.push_back(medium(172, Medium::Card, {150, 156, 166}, "card, grey"));
  b.push_back(medium(185, Medium::Card, palette::kWarning, "card, current"));
  b.push_back(overlayScreenPicture(168, "panel warning", [](Painter& p) {
    p.notice("WARNING!", "Please put the LCD panel back\ninto its normal position.", true);
  }));

  b.push_back(overlayScreenPicture(IDB_SETTINGS_PAGE, "picture settings page", settingsPage));
  // Made at the full size of a bar, 142 x 23, so that it can cover the grey ground exactly.
  Picture bar{IDB_SETTINGS_BAR, kSettingsBarWidth, kSettingsBarHeight, "settings bar filling", [](Painter& p) {
                p.barFill(p.bounds(), {150, 220, 255}, {40, 140, 240});
              }};
  bar.overlay = true;
  b.push_back(bar);

  program.icons.push_back({128, "D"});
  // Moved to 0,0 keeping its size: the template itself is full screen.
  program.dialogs.push_back({102, "ZEL_DVD", "ZEL_DVD", "System", 8});
  return program;
}
