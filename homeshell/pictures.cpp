// Pictures of the home shell. Sizes follow the screens' tables; where the shell gives no
// size, the choice is noted at the picture.
#include "art/describe.h"
#include "layout.h"

namespace {

using namespace art;
using namespace homeshell;

// Each settings page: title, back arrow at index 0 and the page tabs.
void settingsPage(Painter& p, const char* title, const Button& back, int tabs, int firstTab) {
  // The backdrop goes first because the arrow and tabs are drawn on top of it.
  p.backdrop(title);
  // Controls are painted into backgrounds in their normal state; the pictures for other states are
  // registered separately under their own ids.
  p.backArrow(p.face(back), State::Normal);
  static const char* kTabNames[] = {"I", "II", "III"};
  // firstTab + tabs must not exceed 3, the length of kTabRects. Three tabs start at 0; the display
  // pages pass 2 and 1, so "I" lands on kTabRects[1] and "II" on kTabRects[2].
  for (int i = 0; i < tabs; ++i) p.tab(kTabRects[firstTab + i], kTabNames[i], State::Normal);
}

// Names are matched to labels by position and the counts are not checked: names must hold at least
// as many strings as there are labels, or the iterator runs past its end. Extra names are ignored.
void rows(Painter& p, std::span<const RowLabel> labels, std::initializer_list<const char*> names) {
  auto name = names.begin();
  for (const RowLabel& row : labels) p.rowLabel(row.rect, *name++, State::Normal);
}

// The same pairing as rows, by position and without a count check, so callers pass a subspan
// holding only the captioned buttons and leave out the back entry, arrows and tabs. The area comes
// from the painter's face for the button instead of from its rectangle.
void buttons(Painter& p, std::span<const Button> table, std::initializer_list<const char*> names) {
  auto name = names.begin();
  for (const Button& b : table) p.button(p.face(b), *name++, State::Normal);
}

void sound1(Painter& p) {
  settingsPage(p, "SOUND", kSound1Buttons[0], 3, 0);
  rows(p, kSound1Rows, {"EQ", "NAVI VOICE", "TA VOLUME"});
  // subspan(1, 7) takes entries 1..7, the five EQ choices and the two voice choices, in table
  // order. Entries 8 and 9 are arrows and follow by index.
  buttons(p, std::span(kSound1Buttons).subspan(1, 7), {"FLAT", "CLASSIC", "POP", "ROCK", "DSP OFF", "ON", "OFF"});
  p.arrow(kSound1Buttons[8].rect, Direction::Left, State::Normal);
  p.arrow(kSound1Buttons[9].rect, Direction::Right, State::Normal);
  p.barTrack(kTaBarRect);
}

void sound2(Painter& p) {
  settingsPage(p, "SOUND", kSound2Buttons[0], 3, 0);
  rows(p, kSound2Rows, {"BASS", "TREBLE", "BALANCE", "FADER"});
  // Entries 1..8 alternate left and right, so an odd index is a left arrow. A single entry
  // inserted in the table would turn every arrow after it around.
  for (int i = 1; i <= 8; ++i)
    p.arrow(kSound2Buttons[i].rect, i % 2 ? Direction::Left : Direction::Right, State::Normal);
  // Level 0 of both marker kinds has its centre at x 286.
  for (const Rect& r : kToneScales) p.scale(r, kToneMarkerOrigin + 10);
  // Half of the 12-pixel marker added to its origin gives 286, the same centre as the tone scales
  // get from 276 + 10. The offset must change with the marker's width.
  for (const Rect& r : kBalanceScales) p.scale(r, kBalanceMarkerOrigin + 6);
}

void sound3(Painter& p) {
  settingsPage(p, "SOUND", kSound3Buttons[0], 3, 0);
  rows(p, kSound3Rows, {"BEEP", "LOUD", "SUB WOOFER"});
  // Seven names for three rows of 3, 2 and 2 options; the rows matter only through the table's
  // rectangles.
  buttons(p, std::span(kSound3Buttons).subspan(1, 7), {"OFF", "2ND", "ALL", "ON", "OFF", "ON", "OFF"});
}

// The array reference lets only 12-entry tables compile, so subspan(1, 8) below always stays
// inside and leaves out back and tabs. Callers still have to supply four row names and eight
// option names.
void rdsPage(Painter& p, const Button (&table)[12], std::span<const RowLabel> labels,
             std::initializer_list<const char*> rowNames, std::initializer_list<const char*> options) {
  settingsPage(p, "RDS & RADIO", table[0], 3, 0);
  rows(p, labels, rowNames);
  buttons(p, std::span(table).subspan(1, 8), options);
}

// Painted apart from rdsPage because this page has one row label and four options.
void rds3(Painter& p) {
  settingsPage(p, "RDS & RADIO", kRds3Buttons[0], 3, 0);
  p.rowLabel(kRds3Row.rect, "RADIO AREA", State::Normal);
  buttons(p, std::span(kRds3Buttons).subspan(1, 4), {"EUROPE", "USA", "ASIA", "LATIN AMERICA"});
}

void display1(Painter& p) {
  // Two tabs starting at tab rectangle 1, which matches entries 9 and 10 of the table.
  settingsPage(p, "DISPLAY", kDisplayButtons[0], 2, 1);
  p.rowLabel(kBacklightLabel, "BACKLIGHT", State::Normal);
  p.arrow(kDisplayButtons[1].rect, Direction::Left, State::Normal);
  p.arrow(kDisplayButtons[2].rect, Direction::Right, State::Normal);
  p.barTrack(kBacklightBarRect);
  // These six entries have no picture of their own, so the background is the only place where they
  // are drawn.
  for (int i = 3; i <= 8; ++i) p.panel(kDisplayButtons[i].rect);
}

void display2(Painter& p) {
  // Rebased to page II, so page[0] is table entry 11 and page[5] and page[6] are the volume
  // arrows, entries 16 and 17.
  const Button* page = kDisplayButtons + kDisplayPage2First;
  settingsPage(p, "DISPLAY", page[0], 2, 1);
  const char* labels[] = {"DUAL", "KEY", "VOL"};
  for (int i = 0; i < 3; ++i) p.rowLabel(kDualLabels[i], labels[i], State::Normal);
  // A bare pointer carries no length, so the count is given here: table entries 12..15.
  buttons(p, std::span(page + 1, 4), {"ON", "OFF", "DVD", "CURRENT"});
  p.arrow(page[5].rect, Direction::Left, State::Normal);
  p.arrow(page[6].rect, Direction::Right, State::Normal);
  p.barTrack(kDualBarRect);
}

void dateTime(Painter& p) {
  p.backdrop("DATE & TIME");
  p.backArrow(p.face(kDateTimeButtons[0]), State::Normal);
  p.rowLabel(kDateLabel, "DATE", State::Normal);
  p.rowLabel(kTimeLabel, "TIME", State::Normal);
  // Indexed by button number, with nullptr at the back entry and the arrows. Only indices 2, 3, 4,
  // 7, 8 and 9 are read below, so the null entries never reach the text call.
  const char* captions[] = {nullptr, nullptr, "YEAR", "MONTH", "DAY", nullptr, nullptr, "AM/PM", "HOUR", "MIN"};
  // Each row is enclosed by a left and a right arrow: 1 and 5 around the date fields, 6 and 10
  // around the time fields.
  for (int i : {1, 5, 6, 10})
    p.arrow(kDateTimeButtons[i].rect, i == 1 || i == 6 ? Direction::Left : Direction::Right, State::Normal);
  for (int i : {2, 3, 4, 7, 8, 9}) {
    const Rect& r = kDateTimeButtons[i].rect;
    // The caption sits in a 14-pixel strip ending 2 above its box, widened by 12 on both sides
    // because the words can be wider than the box. YEAR at 168,78,220,98 gets its text in
    // 156,62,232,76.
    p.text({r.left - 12, r.top - 16, r.right + 12, r.top - 2}, captions[i], Face::Arial, 10, palette::kDimText);
    p.valueBox(r);
  }
  const Rect& mode = kDateTimeButtons[11].rect;
  // The background shows 12-hour mode. For 24-hour mode the badge and the AM/PM cover are laid
  // over it, so no second background is needed.
  p.button(mode, "12", State::Normal);
  // Works out to 400,110,472,124, clear of the badge that starts at y 125, so this caption stays
  // visible in both modes.
  p.text({mode.left - 10, mode.top - 16, mode.right + 10, mode.top - 2}, "12/24", Face::Arial, 10, palette::kDimText);
}

void sysInfo(Painter& p) {
  p.backdrop("SYSTEM INFORMATION");
  p.backArrow(p.face(kSysInfoButtons[0]), State::Normal);
  p.button(kSysInfoButtons[1].rect, "RESET", State::Normal);
  // The shell writes the two columns in black: a light sheet under them.
  Rect sheet{kSysInfoLabels.left - 10, kSysInfoLabels.top - 10, kSysInfoValues.right + 10, kSysInfoValues.bottom + 10};
  // The sheet works out to 50,75,428,200: both columns with a margin of 10.
  p.fill(sheet, {208, 216, 228});
  // A 3-pixel strip along the top of the sheet, drawn after it so that the fill does not cover it.
  p.fill({sheet.left, sheet.top, sheet.right, sheet.top + 3}, palette::kAccent);
}

void resetConfirm(Painter& p) {
  p.plainBackdrop();
  p.panel({30, 22, 450, 250});
  p.warningSign({210, 30, 270, 80});
  p.text({40, 80, 440, 104}, "FACTORY RESET", Face::ArialBlack, 20, palette::kWarning);
  // The two lines have to fit above y 140, as the YES and NO buttons start at 143.
  p.text({40, 104, 440, 140}, "Navigation, colour and personal settings\nwill be reset to their defaults.", Face::Arial,
         14, palette::kText);
  p.button(kResetButtons[0].rect, "YES", State::Normal);
  p.button(kResetButtons[1].rect, "NO", State::Normal);
}

}  // namespace

// Builds the whole description in a fixed order: first all bitmaps, then the screen table, then
// the placements, which look bitmaps up by id, and last the icon and dialog. A picture must be
// pushed before it is placed.
art::Program art::describeProgram() {
  Program program{"ZelHome"};
  auto& b = program.bitmaps;

  b.push_back(screenPicture(IDB_HOME_BG, "home menu", [](Painter& p) {
    p.backdrop("HOME", 30);  // the RADIO tile starts at y 35
    // Listed in the order of kHomeButtons 0..5, since the loop below pairs them by index.
    const std::pair<const char*, Glyph> tiles[] = {{"NAVI", Glyph::Compass}, {"DVD", Glyph::Disc},
                                                   {"RADIO", Glyph::Radio},  {"AV-IN", Glyph::Input},
                                                   {"UTIL", Glyph::Grid},    {"SETTING", Glyph::Gear}};
    // Stops at 6: the remaining entries are the gesture areas, which must not show.
    for (int i = 0; i < 6; ++i) p.tile(p.face(kHomeButtons[i]), tiles[i].first, tiles[i].second, State::Normal);
  }));
  // Sizes repeat the button rectangles by hand: NAVI spans 18 to 144 and 41 to 122, hence 126 x
  // 81. A changed rectangle needs its picture changed too.
  b.push_back(tilePicture(132, 126, 81, "NAVI", Glyph::Compass));
  b.push_back(tilePicture(130, 132, 81, "DVD", Glyph::Disc));
  b.push_back(tilePicture(133, 127, 87, "RADIO", Glyph::Radio));
  b.push_back(tilePicture(262, 126, 80, "AV-IN", Glyph::Input));
  b.push_back(tilePicture(131, 132, 80, "UTIL", Glyph::Grid));
  b.push_back(tilePicture(134, 127, 80, "SETTING", Glyph::Gear));

  b.push_back(screenPicture(IDB_UTILITY_BG, "utility menu", [](Painter& p) {
    p.backdrop("UTILITY");
    p.tile(p.face(kUtilityButtons[0]), "CALCULATOR", Glyph::Calculator, State::Normal);
    p.tile(p.face(kUtilityButtons[1]), "CALENDAR", Glyph::Calendar, State::Normal);
    p.button(p.face(kUtilityButtons[2]), "BACK", State::Normal);
  }));
  b.push_back(tilePicture(144, 167, 83, "CALCULATOR", Glyph::Calculator));
  b.push_back(tilePicture(145, 165, 83, "CALENDAR", Glyph::Calendar));
  b.push_back(buttonPicture(246, 78, 42, "BACK"));  // drawn at the 96 x 40 BACK area's corner

  b.push_back(screenPicture(IDB_SETUP_BG, "settings menu", [](Painter& p) {
    p.backdrop("SETTINGS", 52, 150);  // right of UPDATE
    // Same order as kSetupButtons 0..5; BACK and UPDATE follow by index because they are buttons,
    // not tiles.
    const std::pair<const char*, Glyph> tiles[] = {
        {"SOUND", Glyph::Speaker},     {"DISPLAY", Glyph::Display},          {"DATE & TIME", Glyph::Clock},
        {"RDS & RADIO", Glyph::Radio}, {"SYSTEM\nINFORMATION", Glyph::Info}, {"CALIBRATION", Glyph::Target}};
    for (int i = 0; i < 6; ++i) p.tile(p.face(kSetupButtons[i]), tiles[i].first, tiles[i].second, State::Normal);
    p.button(p.face(kSetupButtons[6]), "BACK", State::Normal);
    p.button(p.face(kSetupButtons[7]), "UPDATE", State::Normal);
  }));
  b.push_back(tilePicture(147, 133, 91, "SOUND", Glyph::Speaker));
  // Picture widths differ from the touch areas on this screen: DISPLAY is 123 wide in a 133-wide
  // area, and RDS & RADIO is 133 wide in a 123-wide one. Do not derive one from the other here.
  b.push_back(tilePicture(150, 123, 91, "DISPLAY", Glyph::Display));
  b.push_back(tilePicture(149, 123, 91, "DATE & TIME", Glyph::Clock));
  b.push_back(tilePicture(168, 133, 90, "RDS & RADIO", Glyph::Radio));
  b.push_back(tilePicture(152, 123, 90, "SYSTEM\nINFORMATION", Glyph::Info));
  b.push_back(tilePicture(169, 123, 90, "CALIBRATION", Glyph::Target));
  b.push_back(buttonPicture(287, 58, 27, "UPDATE"));

  // Shared by every settings page.
  b.push_back(backPicture(184, 32, 32));
  // Tabs look alike on all settings pages but have ids of their own in each group: 186 to 188 for
  // sound, 239, 238 and 288 for RDS, 268 and 269 for display.
  b.push_back(tabPicture(186, 55, 22, "I"));
  b.push_back(tabPicture(187, 55, 22, "II"));
  b.push_back(tabPicture(188, 55, 22, "III"));
  b.push_back(tabPicture(239, 55, 22, "I"));
  b.push_back(tabPicture(238, 55, 22, "II"));
  b.push_back(tabPicture(288, 55, 22, "III"));

  b.push_back(screenPicture(IDB_SOUND1_BG, "sound page I", sound1));
  b.push_back(buttonPicture(178, 72, 32, "FLAT"));
  b.push_back(buttonPicture(176, 72, 32, "CLASSIC"));
  b.push_back(buttonPicture(179, 72, 32, "POP"));
  // 71 wide, not 72 like the three before it, because its area runs from 333 to 404; DSP OFF is
  // the same.
  b.push_back(buttonPicture(180, 71, 32, "ROCK"));
  b.push_back(buttonPicture(334, 71, 32, "DSP OFF"));
  b.push_back(buttonPicture(285, 72, 32, "ON"));
  b.push_back(buttonPicture(286, 72, 32, "OFF"));
  b.push_back(arrowPicture(183, 34, 32, Direction::Left));
  b.push_back(arrowPicture(177, 34, 32, Direction::Right));
  b.push_back({IDB_TA_BAR, 248, 28, "TA volume bar", [](Painter& p) {
                 p.barFill(p.bounds(), {150, 220, 255}, {60, 160, 240});
               }});
  b.push_back(labelPicture(303, 80, 33, "EQ"));
  b.push_back(labelPicture(305, 79, 33, "NAVI VOICE"));
  b.push_back(labelPicture(306, 80, 33, "TA VOLUME"));

  b.push_back(screenPicture(IDB_SOUND2_BG, "sound page II", sound2));
  // Eight ids for only two designs, since each table entry names its own picture.
  b.push_back(arrowPicture(192, 30, 28, Direction::Left));
  b.push_back(arrowPicture(193, 30, 28, Direction::Right));
  b.push_back(arrowPicture(195, 30, 28, Direction::Left));
  b.push_back(arrowPicture(189, 30, 28, Direction::Right));
  b.push_back(arrowPicture(190, 30, 28, Direction::Left));
  b.push_back(arrowPicture(191, 30, 28, Direction::Right));
  b.push_back(arrowPicture(194, 30, 28, Direction::Left));
  b.push_back(arrowPicture(196, 30, 28, Direction::Right));
  b.push_back(
      {IDB_TONE_MARKER, 20, 24, "bass/treble marker", [](Painter& p) { p.marker(p.bounds(), palette::kWhite); }});
  b.push_back(
      {IDB_BALANCE_MARKER, 12, 24, "balance/fader marker", [](Painter& p) { p.marker(p.bounds(), palette::kWhite); }});
  b.push_back(labelPicture(299, 62, 28, "BASS"));
  b.push_back(labelPicture(302, 62, 28, "TREBLE"));
  b.push_back(labelPicture(300, 62, 28, "BALANCE"));
  b.push_back(labelPicture(301, 62, 28, "FADER"));

  b.push_back(screenPicture(IDB_SOUND3_BG, "sound page III", sound3));
  b.push_back(buttonPicture(209, 98, 35, "OFF"));
  b.push_back(buttonPicture(210, 98, 35, "2ND"));
  b.push_back(buttonPicture(211, 98, 35, "ALL"));
  b.push_back(buttonPicture(214, 98, 35, "ON"));
  b.push_back(buttonPicture(215, 98, 35, "OFF"));
  b.push_back(buttonPicture(216, 98, 35, "ON"));
  b.push_back(buttonPicture(217, 98, 35, "OFF"));
  b.push_back(labelPicture(307, 72, 33, "BEEP"));
  b.push_back(labelPicture(308, 72, 33, "LOUD"));
  b.push_back(labelPicture(309, 72, 33, "SUB WOOFER"));

  // The lambda binds this page's table and captions, because a screen picture's paint function
  // receives only the painter. Pages without such arguments pass their function directly.
  b.push_back(screenPicture(IDB_RDS1_BG, "RDS page I", [](Painter& p) {
    rdsPage(p, kRds1Buttons, kRds1Rows, {"TA", "PI", "REG", "STEREO"},
            {"SEEK", "ALARM", "MUTE", "SOUND", "ON", "OFF", "STEREO", "MONO"});
  }));
  b.push_back(buttonPicture(208, 76, 26, "SEEK"));
  b.push_back(buttonPicture(207, 76, 26, "ALARM"));
  b.push_back(buttonPicture(203, 76, 26, "MUTE"));
  b.push_back(buttonPicture(204, 76, 26, "SOUND"));
  b.push_back(buttonPicture(202, 76, 26, "ON"));
  b.push_back(buttonPicture(205, 76, 26, "OFF"));
  b.push_back(buttonPicture(182, 76, 26, "STEREO"));
  b.push_back(buttonPicture(181, 76, 26, "MONO"));
  b.push_back(labelPicture(310, 62, 28, "TA"));
  b.push_back(labelPicture(311, 62, 28, "PI"));
  b.push_back(labelPicture(312, 62, 28, "REG"));
  b.push_back(labelPicture(313, 62, 28, "STEREO"));

  b.push_back(screenPicture(IDB_RDS2_BG, "RDS page II", [](Painter& p) {
    rdsPage(p, kRds2Buttons, kRds2Rows, {"RETUNE", "MASK", "EONTA", "DX"},
            {"LONG", "SHORT", "DPI", "ALL", "LOCAL", "DX", "LOCAL", "DX"});
  }));
  // The option pictures follow the table order, not the id order. LOCAL and DX occur twice, under
  // 198 and 206 for one row and 212 and 213 for the next.
  b.push_back(buttonPicture(201, 76, 26, "LONG"));
  b.push_back(buttonPicture(197, 76, 26, "SHORT"));
  b.push_back(buttonPicture(200, 76, 26, "DPI"));
  b.push_back(buttonPicture(199, 76, 26, "ALL"));
  b.push_back(buttonPicture(198, 76, 26, "LOCAL"));
  b.push_back(buttonPicture(206, 76, 26, "DX"));
  b.push_back(buttonPicture(212, 76, 26, "LOCAL"));
  b.push_back(buttonPicture(213, 76, 26, "DX"));
  b.push_back(labelPicture(314, 69, 28, "RETUNE"));
  b.push_back(labelPicture(315, 68, 28, "MASK"));
  b.push_back(labelPicture(316, 68, 28, "EONTA"));
  b.push_back(labelPicture(317, 68, 28, "DX"));

  b.push_back(screenPicture(IDB_RDS3_BG, "RDS page III (radio area)", rds3));
  b.push_back(buttonPicture(291, 76, 26, "EUROPE"));
  b.push_back(buttonPicture(293, 76, 26, "USA"));
  b.push_back(buttonPicture(290, 76, 26, "ASIA"));
  b.push_back(buttonPicture(292, 76, 26, "LATIN AMERICA"));
  b.push_back(labelPicture(319, 135, 33, "RADIO AREA"));

  b.push_back(screenPicture(IDB_DISPLAY1_BG, "display page I (backlight)", display1));
  b.push_back(arrowPicture(226, 34, 32, Direction::Left));
  b.push_back(arrowPicture(225, 34, 32, Direction::Right));
  b.push_back(tabPicture(268, 55, 22, "I"));
  b.push_back(tabPicture(269, 55, 22, "II"));
  // Height 28 like the TA bar: fills the 248 x 28 tracks of both display pages.
  b.push_back({IDB_LEVEL_BAR, 248, 28, "backlight / dual volume bar", [](Painter& p) {
                 // Same size and colours as the TA bar, but a separate id, so a change of look has
                 // to be made in both places.
                 p.barFill(p.bounds(), {150, 220, 255}, {60, 160, 240});
               }});
  // Reaches from the '<' arrow's end to just before the arrow at x 140.
  b.push_back(labelPicture(IDB_BACKLIGHT_LABEL_HIGHLIGHT, 120, 32, "BACKLIGHT"));

  b.push_back(screenPicture(IDB_DISPLAY2_BG, "display page II (rear dual display)", display2));
  // 32 x 32, equal to this page's own back area, which is smaller than the 45 x 38 one shared by
  // the other pages.
  b.push_back(backPicture(272, 32, 32));
  b.push_back(buttonPicture(273, 98, 35, "ON"));
  b.push_back(buttonPicture(274, 98, 35, "OFF"));
  b.push_back(buttonPicture(275, 98, 35, "DVD"));
  b.push_back(buttonPicture(276, 98, 35, "CURRENT"));
  b.push_back(arrowPicture(277, 34, 32, Direction::Left));
  b.push_back(arrowPicture(278, 34, 32, Direction::Right));
  // The grey pictures have the same sizes as the live ones, 98 x 35 and 34 x 32, and are placed at
  // the same corners, so each covers its control completely.
  b.push_back(buttonPicture(270, 98, 35, "DVD", State::Grey));
  b.push_back(buttonPicture(279, 98, 35, "CURRENT", State::Grey));
  b.push_back(arrowPicture(280, 34, 32, Direction::Left, State::Grey));
  b.push_back(arrowPicture(281, 34, 32, Direction::Right, State::Grey));
  // 252 x 32 at (156, 181): covers the 248 x 28 track at (158, 183) with its frame.
  b.push_back({IDB_GREY_BAR, 252, 32, "greyed volume bar", [](Painter& p) {
                 p.fill(p.bounds(), {40, 42, 46});
                 // The inner area starts 2 in from each edge. Placed at 156,181 it runs from
                 // 158,183 to 406,211, exactly the volume track, and the darker fill before it
                 // stays as the frame.
                 p.fill({2, 2, 250, 30}, {70, 72, 76});
               }});
  b.push_back(labelPicture(320, 72, 33, "DUAL"));
  b.push_back(labelPicture(321, 72, 33, "KEY"));
  b.push_back(labelPicture(322, 72, 33, "VOL"));

  b.push_back(screenPicture(IDB_DATETIME_BG, "date & time", dateTime));
  // The date page has a back picture of its own that fills the whole 45 x 38 area.
  b.push_back(backPicture(267, 45, 38));
  b.push_back(arrowPicture(230, 32, 30, Direction::Left));
  b.push_back(arrowPicture(231, 32, 30, Direction::Right));
  b.push_back(arrowPicture(232, 32, 30, Direction::Left));
  b.push_back(arrowPicture(233, 32, 30, Direction::Right));
  b.push_back({IDB_FIELD_WIDE, 52, 20, "selected field (YEAR)",
               [](Painter& p) { p.button(p.bounds(), "", State::Highlight); }});
  // One picture for boxes of 35 x 21 (MON, DAY) and 31 x 20 (TIME, HOUR, MIN): the larger.
  b.push_back({IDB_FIELD, 35, 21, "selected field", [](Painter& p) { p.button(p.bounds(), "", State::Highlight); }});
  b.push_back(labelPicture(IDB_DATE_LABEL_HIGHLIGHT, 72, 33, "DATE"));
  b.push_back(labelPicture(IDB_TIME_LABEL_HIGHLIGHT, 72, 33, "TIME"));
  // 56 x 40 at (408, 125): covers the 12/24 box 410,126,462,163.
  auto backdrop = [](Painter& p) { p.plainBackdrop(); };
  b.push_back(patchPicture(IDB_BADGE_24, 56, 40, 408, 125, "'24' badge", backdrop, [](Painter& p) {
    // In picture coordinates: added to the corner 408,125 this gives 410,126,462,163, so the "24"
    // button lands exactly on the painted "12" one.
    p.button({2, 1, 54, 38}, "24", State::Normal);
  }));
  // 46 x 46 at (160, 118): the bare backdrop, hiding the AM/PM box and its caption.
  b.push_back(patchPicture(IDB_AMPM_COVER, 46, 46, 160, 118, "AM/PM cover (24-hour mode)", backdrop, [](Painter& p) {
    p.text({0, 16, 46, 40}, "24H", Face::Arial, 11, palette::kDimText);
  }));

  b.push_back(screenPicture(IDB_SYSINFO_BG, "system information", sysInfo));
  b.push_back(buttonPicture(328, 71, 32, "RESET"));
  b.push_back(screenPicture(IDB_RESET_BG, "reset confirmation", resetConfirm));
  b.push_back(buttonPicture(330, 58, 27, "YES"));
  b.push_back(buttonPicture(331, 58, 27, "NO"));

  b.push_back(screenPicture(IDB_WARN_NO_PROGRAM, "warning: program missing",
                            [](Painter& p) { p.notice("WARNING!", "The selected program does not exist.", true); }));
  b.push_back(screenPicture(IDB_WARN_NO_DISC, "warning: no disc",
                            [](Painter& p) { p.notice("WARNING!", "No disc.\nPlease insert a disc.", true); }));
  b.push_back(screenPicture(IDB_RESET_DONE, "factory reset complete", [](Painter& p) {
    p.notice("RESET COMPLETE", "The factory reset is complete.\nPlease wait...", false);
  }));

  // Pictures the shell lays over a background outside its button tables.
  program.screens.assign(std::begin(kScreens), std::end(kScreens));
  // Only the left and top of the rectangle are used. The result of find is dereferenced unchecked,
  // so the id must already be among the bitmaps. Each picture holds one placement, and a second
  // call for the same id replaces the first.
  auto place = [&program](int id, int background, Rect where) {
    program.find(id)->placedOn = Placement{background, where.left, where.top};
  };
  // Puts each highlighted label exactly over the normal one that rows painted from the same
  // rectangle.
  auto placeRows = [&place](std::span<const RowLabel> rows, int background) {
    for (const RowLabel& row : rows) place(row.highlighted, background, row.rect);
  };
  placeRows(kSound1Rows, IDB_SOUND1_BG);
  placeRows(kSound2Rows, IDB_SOUND2_BG);
  placeRows(kSound3Rows, IDB_SOUND3_BG);
  placeRows(kRds1Rows, IDB_RDS1_BG);
  placeRows(kRds2Rows, IDB_RDS2_BG);
  place(kRds3Row.highlighted, IDB_RDS3_BG, kRds3Row.rect);
  place(IDB_BACKLIGHT_LABEL_HIGHLIGHT, IDB_DISPLAY1_BG, kBacklightLabel);
  for (int i = 0; i < 3; ++i) place(kDualLabelPictures[i], IDB_DISPLAY2_BG, kDualLabels[i]);
  place(IDB_DATE_LABEL_HIGHLIGHT, IDB_DATETIME_BG, kDateLabel);
  place(IDB_TIME_LABEL_HIGHLIGHT, IDB_DATETIME_BG, kTimeLabel);
  // Indices count from the start of the whole table, so 14..17 are the same controls that display2
  // reaches as page[3] to page[6].
  place(IDB_GREY_DVD, IDB_DISPLAY2_BG, kDisplayButtons[14].rect);
  place(IDB_GREY_CURRENT, IDB_DISPLAY2_BG, kDisplayButtons[15].rect);
  place(IDB_GREY_VOL_LEFT, IDB_DISPLAY2_BG, kDisplayButtons[16].rect);
  place(IDB_GREY_VOL_RIGHT, IDB_DISPLAY2_BG, kDisplayButtons[17].rect);
  // Shown at level 0 of the upper scale only, since a picture has one placement: bass stands in
  // for treble here, and balance for fader below. Right and bottom are not read, hence the zeros.
  place(IDB_TONE_MARKER, IDB_SOUND2_BG, {kToneMarkerOrigin, kBassMarkerY, 0, 0});
  place(IDB_BALANCE_MARKER, IDB_SOUND2_BG, {kBalanceMarkerOrigin, kBalanceMarkerY, 0, 0});

  program.icons.push_back({128, "H"});
  // fuzz/linkhub_stream.cpp passes the same ZEV_OZUZMENU string when it adds the home shell's
  // window, so a rename has to reach both.
  program.dialogs.push_back({102, "ZEV_OZUZMENU", "ZEV_OZUZ", "System", 8});
  return program;
}
