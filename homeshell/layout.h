// Screens of the home shell: background ids, button tables (index order is the order the
// shell hit-tests and dispatches in) and the places values and overlays are drawn at.
#pragma once
#include "art/layout_types.h"

namespace homeshell {

using art::Button;
using art::Rect;
using art::ScreenLayout;

// Fixes the geometry that the shell's screens and their pictures have to agree on. Rectangles are
// left, top, right, bottom in screen pixels. Each table entry pairs a touch rectangle with a
// picture id, or -1 for none, and kScreens at the end joins each table to its background.
// homeshell/pictures.cpp paints controls by fixed index into these tables and hands kScreens to
// the art program, so inserting or moving an entry shifts what is painted as well as what a touch
// means. Order also matters where areas overlap: home entries 1 and 10 share x 240 to 290, y 41 to
// 50.
enum ScreenId {
  SCR_HOME = 0,
  SCR_UTILITY = 2,
  SCR_SETUP = 3,
  SCR_SOUND = 4,
  SCR_DISPLAY = 5,
  SCR_DATETIME = 6,
  SCR_RDS = 7,
  SCR_SYSINFO = 8,
  SCR_RESET = 999,
};

// Backgrounds.
inline constexpr int IDB_HOME_BG = 129;
inline constexpr int IDB_UTILITY_BG = 142;
inline constexpr int IDB_SETUP_BG = 146;
// Sound, RDS and display have one ScreenId each but two or three backgrounds, so the screen id
// alone does not select a row of kScreens.
inline constexpr int IDB_SOUND1_BG = 173;
inline constexpr int IDB_SOUND2_BG = 174;
inline constexpr int IDB_SOUND3_BG = 175;
inline constexpr int IDB_DISPLAY1_BG = 218;
inline constexpr int IDB_DISPLAY2_BG = 297;
inline constexpr int IDB_DATETIME_BG = 228;
inline constexpr int IDB_RDS1_BG = 241;
inline constexpr int IDB_RDS2_BG = 240;
inline constexpr int IDB_RDS3_BG = 289;
inline constexpr int IDB_SYSINFO_BG = 242;
inline constexpr int IDB_RESET_BG = 329;

// Full-screen pictures drawn over any screen.
inline constexpr int IDB_WARN_NO_PROGRAM = 294;
inline constexpr int IDB_WARN_NO_DISC = 295;
inline constexpr int IDB_RESET_DONE = 332;

// Bars, markers and badges.
inline constexpr int IDB_TA_BAR = 185;
inline constexpr int IDB_LEVEL_BAR = 243;  // backlight (display I) and dual volume (display II)
inline constexpr int IDB_GREY_BAR = 282;
inline constexpr int IDB_BALANCE_MARKER = 244;  // balance and fader
inline constexpr int IDB_TONE_MARKER = 296;     // bass and treble
inline constexpr int IDB_FIELD_WIDE = 235;      // YEAR highlight
inline constexpr int IDB_FIELD = 236;           // MON, DAY, TIME, HOUR, MIN highlight
inline constexpr int IDB_BADGE_24 = 326;
inline constexpr int IDB_AMPM_COVER = 327;
inline constexpr int IDB_GREY_DVD = 270;
inline constexpr int IDB_GREY_CURRENT = 279;
inline constexpr int IDB_GREY_VOL_LEFT = 280;
inline constexpr int IDB_GREY_VOL_RIGHT = 281;

// Home menu (12 entries; 6..11 are invisible gesture areas).
inline constexpr Button kHomeButtons[] = {
    {{18, 41, 144, 122}, 132},     {{172, 41, 304, 122}, 130},       {{334, 35, 461, 122}, 133},
    {{18, 143, 144, 223}, 262},    {{172, 143, 304, 223}, 131},      {{334, 143, 461, 223}, 134},
    {{0, 0, 50, 50}, -1, true},    {{430, 222, 480, 272}, -1, true}, {{430, 0, 480, 50}, -1, true},
    {{0, 222, 50, 272}, -1, true}, {{240, 0, 290, 50}, -1, true},    {{240, 222, 290, 272}, -1, true},
};

// Entry 2 uses BACK picture 246, as entry 6 of the settings menu does; both areas are 96 x 40 at
// the same place, so one picture serves both.
inline constexpr Button kUtilityButtons[] = {
    {{51, 103, 218, 186}, 144},
    {{267, 103, 432, 186}, 145},
    {{384, 10, 480, 50}, 246},
};

// Entries 0..5 are the tiles, 6 is BACK and 7 is UPDATE. The painter loops over the first six and
// names the last two by index.
inline constexpr Button kSetupButtons[] = {
    {{28, 62, 161, 153}, 147},   {{182, 62, 315, 153}, 150},  {{325, 62, 458, 153}, 149}, {{28, 160, 151, 251}, 168},
    {{182, 160, 305, 251}, 152}, {{325, 160, 448, 251}, 169}, {{384, 10, 480, 50}, 246},  {{80, 17, 138, 44}, 287},
};

// Settings pages share the back arrow at index 0 and three page tabs.
inline constexpr Rect kBackRect{435, 7, 480, 45};
// Each tab is 55 x 22 with a gap of 2. Pages with two tabs use entries 1 and 2, which keeps them
// at the right edge.
inline constexpr Rect kTabRects[3] = {{306, 236, 361, 258}, {363, 236, 418, 258}, {420, 236, 475, 258}};

inline constexpr Button kSound1Buttons[] = {
    {kBackRect, 184},
    {{110, 73, 182, 105}, 178},
    {{184, 73, 256, 105}, 176},
    {{258, 73, 330, 105}, 179},
    {{333, 73, 404, 105}, 180},
    {{407, 73, 478, 105}, 334},
    {{110, 130, 182, 162}, 285},
    {{184, 130, 256, 162}, 286},
    {{110, 188, 144, 220}, 183},
    {{406, 188, 440, 220}, 177},
    {kTabRects[0], 186},
    {kTabRects[1], 187},
    {kTabRects[2], 188},
};

// Entries 1..8 are arrow pairs, one pair a row: odd indices at x 118 point left, even ones at x
// 424 point right. The painter takes the direction from that parity.
inline constexpr Button kSound2Buttons[] = {
    {kBackRect, 184},
    {{118, 67, 148, 95}, 192},
    {{424, 67, 454, 95}, 193},
    {{118, 111, 148, 139}, 195},
    {{424, 111, 454, 139}, 189},
    {{118, 155, 148, 183}, 190},
    {{424, 155, 454, 183}, 191},
    {{118, 198, 148, 226}, 194},
    {{424, 198, 454, 226}, 196},
    {kTabRects[0], 186},
    {kTabRects[1], 187},
    {kTabRects[2], 188},
};

// Options run row by row: 1..3 beep, 4..5 loud, 6..7 sub woofer.
inline constexpr Button kSound3Buttons[] = {
    {kBackRect, 184},
    {{117, 72, 215, 107}, 209},
    {{234, 72, 332, 107}, 210},
    {{351, 72, 449, 107}, 211},
    {{117, 128, 215, 163}, 214},
    {{234, 128, 332, 163}, 215},
    {{117, 186, 215, 221}, 216},
    {{234, 186, 332, 221}, 217},
    {kTabRects[0], 186},
    {kTabRects[1], 187},
    {kTabRects[2], 188},
};

// RDS pages I and II put their options at the same rectangles.
inline constexpr Rect kRdsOptionRects[8] = {
    {129, 72, 205, 98},   {237, 72, 313, 98},   {129, 116, 205, 142}, {237, 116, 313, 142},
    {129, 161, 205, 187}, {237, 161, 313, 187}, {129, 205, 205, 231}, {237, 205, 313, 231},
};

// Must keep 12 entries, since rdsPage takes a reference to an array of exactly that size: back,
// eight options, three tabs.
inline constexpr Button kRds1Buttons[] = {
    {kBackRect, 184},          {kRdsOptionRects[0], 208}, {kRdsOptionRects[1], 207}, {kRdsOptionRects[2], 203},
    {kRdsOptionRects[3], 204}, {kRdsOptionRects[4], 202}, {kRdsOptionRects[5], 205}, {kRdsOptionRects[6], 182},
    {kRdsOptionRects[7], 181}, {kTabRects[0], 239},       {kTabRects[1], 238},       {kTabRects[2], 288},
};

inline constexpr Button kRds2Buttons[] = {
    {kBackRect, 184},          {kRdsOptionRects[0], 201}, {kRdsOptionRects[1], 197}, {kRdsOptionRects[2], 200},
    {kRdsOptionRects[3], 199}, {kRdsOptionRects[4], 198}, {kRdsOptionRects[5], 206}, {kRdsOptionRects[6], 212},
    {kRdsOptionRects[7], 213}, {kTabRects[0], 239},       {kTabRects[1], 238},       {kTabRects[2], 288},
};

// Four options instead of eight, so the tabs start at index 5 and rdsPage cannot take this table.
inline constexpr Button kRds3Buttons[] = {
    {kBackRect, 184},
    {{199, 72, 275, 98}, 291},
    {{344, 72, 420, 98}, 293},
    {{199, 145, 275, 171}, 290},
    {{344, 144, 420, 170}, 292},
    {kTabRects[0], 239},
    {kTabRects[1], 238},
    {kTabRects[2], 288},
};

// Row labels per page (rectangle, highlighted picture); index 0 is row 1.
struct RowLabel {
  // Serves twice: the normal label is painted here into the background, and the highlighted
  // picture is placed at its left and top, so the size must equal that picture's.
  Rect rect;
  int highlighted;
};
inline constexpr RowLabel kSound1Rows[] = {
    {{14, 73, 94, 106}, 303}, {{11, 130, 90, 163}, 305}, {{14, 187, 94, 220}, 306}};
// Picture ids are out of row order: row 2 is 302, rows 3 and 4 are 300 and 301.
inline constexpr RowLabel kSound2Rows[] = {
    {{25, 66, 87, 94}, 299}, {{25, 111, 87, 139}, 302}, {{25, 156, 87, 184}, 300}, {{25, 200, 87, 228}, 301}};
inline constexpr RowLabel kSound3Rows[] = {
    {{15, 72, 87, 105}, 307}, {{16, 129, 88, 162}, 308}, {{16, 187, 88, 220}, 309}};
inline constexpr RowLabel kRds1Rows[] = {
    {{21, 71, 83, 99}, 310}, {{21, 116, 83, 144}, 311}, {{21, 161, 83, 189}, 312}, {{21, 205, 83, 233}, 313}};
// Row 1 is 69 wide and the others 68; pictures 314 to 317 are made to the same widths.
inline constexpr RowLabel kRds2Rows[] = {
    {{16, 71, 85, 99}, 314}, {{16, 116, 84, 144}, 315}, {{16, 161, 84, 189}, 316}, {{16, 205, 84, 233}, 317}};
inline constexpr RowLabel kRds3Row = {{15, 72, 150, 105}, 319};

// Numbers drawn over bars (TA volume, rear volume).
inline constexpr int kValueFontHeight = 25;

// Sound page I: traffic-announcement bar and its number.
inline constexpr Rect kTaBarRect{151, 190, 399, 218};
// Starts where the bar does but ends 20 further right, at 419 instead of 399.
inline constexpr Rect kTaNumberRect{151, 190, 419, 218};

// Sound page II: marker travel. x = origin + step * level.
inline constexpr int kToneMarkerOrigin = 276;     // bass, treble: x = 276 + 11.5 * level (truncated)
// Both origins are left edges that centre the marker at x 286 for level 0: 276 plus half of 20,
// and 280 plus half of 12. Level 3 gives 310 for tone (310.5 truncated) and 316 for balance.
inline constexpr int kBalanceMarkerOrigin = 280;  // balance, fader: x = 280 + 12 * level
// The four marker tops equal the tops of the scales below, and markers and scales are both 24
// high, so a marker fills its scale from top to bottom. Move them together.
inline constexpr int kBassMarkerY = 69;
inline constexpr int kTrebleMarkerY = 113;
inline constexpr int kBalanceMarkerY = 157;
inline constexpr int kFaderMarkerY = 200;
// Width fits the 20-pixel marker at levels -10 to 10: its left edge runs from 161 to 391, its
// right edge ends at 411.
inline constexpr Rect kToneScales[2] = {{161, 69, 411, 93}, {161, 113, 411, 137}};
// The same fit for the 12-pixel marker: left edge 160 at level -10 and 400 at level 10, right edge
// 412.
inline constexpr Rect kBalanceScales[2] = {{160, 157, 412, 181}, {160, 200, 412, 224}};

// Display page I (indices 0..10; 3..8 are boxes that are never hit-tested) and page II
// (indices 11..19), one table as the shell numbers them.
inline constexpr Button kDisplayButtons[] = {
    {kBackRect, 184},
    {{140, 77, 174, 109}, 226},
    {{436, 77, 470, 109}, 225},
    {{161, 136, 251, 168}, -1, true},
    {{258, 136, 348, 168}, -1, true},
    {{355, 136, 448, 168}, -1, true},
    {{161, 176, 251, 208}, -1, true},
    {{258, 176, 348, 208}, -1, true},
    {{355, 176, 448, 208}, -1, true},
    {kTabRects[1], 268},
    {kTabRects[2], 269},
    {{435, 7, 467, 39}, 272},
    {{117, 65, 215, 100}, 273},
    {{234, 65, 332, 100}, 274},
    {{117, 121, 215, 156}, 275},
    {{234, 121, 332, 156}, 276},
    {{117, 181, 151, 213}, 277},
    {{413, 181, 447, 213}, 278},
    {kTabRects[1], 268},
    {kTabRects[2], 269},
};
inline constexpr int kDisplayPage2First = 11;
inline constexpr Rect kBacklightLabel{17, 77, 137, 109};
inline constexpr int IDB_BACKLIGHT_LABEL_HIGHLIGHT = 318;
inline constexpr Rect kBacklightBarRect{181, 79, 429, 107};
inline constexpr Rect kDualLabels[3] = {{14, 65, 86, 98}, {15, 122, 87, 155}, {15, 180, 87, 213}};
// Paired by index with kDualLabels; both are walked by one loop of three.
inline constexpr int kDualLabelPictures[3] = {320, 321, 322};
inline constexpr Rect kDualBarRect{158, 183, 406, 211};
inline constexpr Rect kDualNumberRect{158, 183, 426, 211};
// Two pixels larger than kDualBarRect on each side, so the grey picture also covers the track's
// frame.
inline constexpr Rect kGreyBarRect{156, 181, 408, 213};

// Date and time (12 entries).
inline constexpr Button kDateTimeButtons[] = {
    {kBackRect, 267},
    {{118, 72, 150, 102}, 230},
    {{168, 78, 220, 98}, 235},
    {{255, 78, 290, 99}, 236},
    {{325, 78, 360, 99}, 236},
    {{374, 72, 406, 102}, 231},
    {{118, 130, 150, 160}, 232},
    {{168, 136, 199, 156}, 236},
    {{238, 136, 269, 156}, 236},
    {{305, 136, 336, 156}, 236},
    {{354, 130, 386, 160}, 233},
    {{410, 126, 462, 163}, -1},
};
inline constexpr Rect kDateLabel{15, 71, 87, 104};
inline constexpr Rect kTimeLabel{15, 128, 87, 161};
inline constexpr int IDB_DATE_LABEL_HIGHLIGHT = 323;
inline constexpr int IDB_TIME_LABEL_HIGHLIGHT = 324;
// Reaches past the 12/24 box, entry 11 above, on each side, yet starts at y 125, just below the
// caption area that ends at 124.
inline constexpr Rect kBadge24Rect{408, 125, 464, 165};
// Covers the whole AM/PM box at 168,136,199,156, but the caption's area is 156 to 211 wide:
// caption lettering must stay within x 160 to 206 to be hidden.
inline constexpr Rect kAmPmCoverRect{160, 118, 206, 164};

// System information and reset confirmation.
inline constexpr Button kSysInfoButtons[] = {{kBackRect, 184}, {{349, 7, 420, 39}, 328}};
inline constexpr Rect kSysInfoLabels{60, 85, 172, 190};
// Begins at x 172, where the label column ends; sysInfo paints one sheet behind both columns,
// sized from these two rectangles.
inline constexpr Rect kSysInfoValues{172, 85, 418, 190};
inline constexpr Button kResetButtons[] = {{{125, 143, 183, 170}, 330}, {{310, 143, 368, 170}, 331}};

// One row for each background that has buttons. The three full-screen notices have no row. The
// display pages are views into one table, so indices within page II start again at 0: entry 16 of
// the table is entry 5 of its row.
inline constexpr ScreenLayout kScreens[] = {
    {IDB_HOME_BG, kHomeButtons},
    {IDB_UTILITY_BG, kUtilityButtons},
    {IDB_SETUP_BG, kSetupButtons},
    {IDB_SOUND1_BG, kSound1Buttons},
    {IDB_SOUND2_BG, kSound2Buttons},
    {IDB_SOUND3_BG, kSound3Buttons},
    {IDB_RDS1_BG, kRds1Buttons},
    {IDB_RDS2_BG, kRds2Buttons},
    {IDB_RDS3_BG, kRds3Buttons},
    {IDB_DISPLAY1_BG, std::span(kDisplayButtons).first(kDisplayPage2First)},
    {IDB_DISPLAY2_BG, std::span(kDisplayButtons).subspan(kDisplayPage2First)},
    {IDB_DATETIME_BG, kDateTimeButtons},
    {IDB_SYSINFO_BG, kSysInfoButtons},
    {IDB_RESET_BG, kResetButtons},
};

}  // namespace homeshell
