// Pictures and touch areas of the disc program: its own window pictures, the overlay
// status pictures, the control panel and the picture settings page.
#pragma once
#include "art/control_pad.h"
#include "art/layout_types.h"

namespace disc {

using art::Button;
using art::Rect;
using art::ScreenLayout;

inline constexpr int IDB_SPLASH = 129;
inline constexpr int IDB_DRIVE_WARNING = 130;
inline constexpr int IDB_CONTROL_PANEL = 155;
inline constexpr int IDB_SETTINGS_PAGE = 176;
inline constexpr int IDB_SETTINGS_BAR = 177;
inline constexpr int IDB_NAVI_VOICE_LIT = 164;
inline constexpr int IDB_VOLUME_BOX = 156;
inline constexpr int IDB_VOLUME_BAR = 149;

// Overlay status number -> picture and the top-left it is shown at.
struct OverlayItem {
  int status;
  int picture;
  int x;
  int y;
};
inline constexpr OverlayItem kOverlayItems[] = {
    {0, 138, 10, 10},    {1, 140, 10, 10},  {2, 139, 10, 10},  {3, 155, 0, 0},    {4, 141, 10, 10},
    {5, 137, 10, 10},    {6, 136, 10, 10},  {7, 144, 10, 10},  {8, 145, 10, 10},  {9, 146, 10, 10},
    {10, 162, 10, 10},   {11, 147, 10, 10}, {12, 148, 10, 10}, {13, 143, 10, 10}, {14, 150, 10, 10},
    {15, 151, 10, 10},   {16, 152, 10, 10}, {17, 153, 10, 10}, {18, 154, 10, 10}, {19, 149, 145, 140},
    {20, 156, 165, 107}, {21, 159, 10, 10}, {22, 158, 10, 10}, {23, 160, 10, 10}, {24, 157, 10, 10},
    {25, 167, 10, 10},   {26, 168, 0, 0},   {27, 176, 0, 0},   {28, 183, 10, 10}, {29, 190, 10, 10},
    {30, 191, 10, 10},   {31, 192, 10, 10}, {32, 193, 10, 10},
};

// Control panel (status 3). The X has no area of its own: any point outside the controls
// closes the panel; it is drawn between the card icon and the power symbol.
inline constexpr art::ControlPadLayout kControlPad{
    .navi = {9, 0, 81, 36},
    .naviVoice = {89, 0, 161, 36},
    .close = {366, 0, 406, 36},
    .power = {419, 0, 480, 36},
    .screen = {9, 117, 51, 145},
    .previous = {9, 229, 60, 272},
    .playPause = {74, 229, 125, 272},
    .stop = {139, 229, 190, 272},
    .next = {204, 229, 255, 272},
    .up = {355, 138, 406, 171},
    .left = {290, 186, 341, 218},
    .enter = {352, 182, 409, 220},
    .right = {420, 186, 471, 218},
    .down = {355, 231, 406, 263},
    .mediaIcons = {{257, 0, 299, 36}, {207, 0, 250, 36}, {308, 0, 350, 36}},
};

// Touch order of the panel (the medium areas are drawn by the program, not the picture).
inline constexpr Button kPanelButtons[] = {
    {kControlPad.down},
    {kControlPad.up},
    {kControlPad.left},
    {kControlPad.right},
    {kControlPad.enter},
    {kControlPad.playPause},
    {kControlPad.stop},
    {kControlPad.previous},
    {kControlPad.next},
    {kControlPad.mediaIcons[0], -1, true},
    {kControlPad.mediaIcons[2], -1, true},
    {kControlPad.mediaIcons[1], -1, true},
    {kControlPad.navi},
    {kControlPad.naviVoice},
    {kControlPad.power},
    {kControlPad.screen},
};

// Medium icons: drawn at y 7, 28 high; grey when present, yellow when current.
struct MediumIcon {
  int x;
  int grey;
  int current;
};
inline constexpr int kMediumIconY = 7;
inline constexpr MediumIcon kMediumIcons[3] = {{257, 171, 184}, {207, 170, 189}, {308, 172, 185}};

// Picture settings page (status 27): five rows of '<', bar, '>'.
inline constexpr int kSettingsBarLeft = 46;
inline constexpr int kSettingsBarWidth = 142;
inline constexpr int kSettingsBarHeight = 23;
inline constexpr int kSettingsBarTops[5] = {29, 84, 138, 191, 244};  // saturation .. hue
inline constexpr Rect kSettingsLeftArrows[5] = {
    {0, 16, 50, 66}, {0, 72, 50, 122}, {0, 127, 50, 177}, {0, 180, 50, 230}, {0, 234, 50, 284}};
inline constexpr Rect kSettingsRightArrows[5] = {
    {188, 16, 238, 66}, {188, 72, 238, 122}, {188, 127, 238, 177}, {188, 180, 238, 230}, {188, 234, 238, 284}};
inline constexpr Rect kSettingsReset{371, 4, 427, 30};
inline constexpr Rect kSettingsClose{439, 4, 476, 29};
inline constexpr Button kSettingsButtons[] = {
    {kSettingsReset},         {kSettingsClose},          {kSettingsLeftArrows[0]}, {kSettingsRightArrows[0]},
    {kSettingsLeftArrows[1]}, {kSettingsRightArrows[1]}, {kSettingsLeftArrows[2]}, {kSettingsRightArrows[2]},
    {kSettingsLeftArrows[3]}, {kSettingsRightArrows[3]}, {kSettingsLeftArrows[4]}, {kSettingsRightArrows[4]},
};

inline constexpr ScreenLayout kScreens[] = {
    {IDB_CONTROL_PANEL, kPanelButtons},
    {IDB_SETTINGS_PAGE, kSettingsButtons},
};

}  // namespace disc
