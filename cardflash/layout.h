// Screens of the card update program.
#pragma once
#include "art/layout_types.h"

namespace cardflash {

using art::Button;
using art::Rect;
using art::ScreenLayout;

enum UpdateItem { APPS = 0, OS = 1, NAVI_FULL = 2, NAVI_PROGRAM = 3, MAPS = 4, EXIT = 5 };

inline constexpr int IDB_MENU_BG = 159;
inline constexpr int IDB_PROGRESS_APPS_BG = 131;
inline constexpr int IDB_PROGRESS_OS_BG = 169;
inline constexpr int IDB_PROGRESS_NAVI_BG = 137;  // NAVI_FULL, NAVI_PROGRAM and MAPS
inline constexpr int IDB_NO_CARD_BG = 197;
inline constexpr int IDB_RESULT_BG = 200;
inline constexpr int IDB_PROGRESS_BAR = 190;

// By item: touch rectangle and pressed picture (while the touch is down).
inline constexpr Button kMenuButtons[] = {
    {{64, 37, 202, 123}, 167},   {{276, 37, 414, 123}, 164},  {{10, 175, 148, 261}, 155},
    {{170, 175, 308, 261}, 153}, {{330, 175, 468, 261}, 160}, {{439, 4, 474, 39}, 157},
};
// By item: the picture of the selected item.
inline constexpr int kHighlighted[] = {152, 168, 162, 154, 161, 158};
// Touches are tested in this order.
inline constexpr UpdateItem kTouchOrder[] = {EXIT, APPS, OS, NAVI_FULL, NAVI_PROGRAM, MAPS};

inline constexpr int kProgressBarX = 78;
inline constexpr int kProgressBarY = 138;

enum ResultKind { RESULT_DONE = 0, RESULT_CURRENT = 1, RESULT_OS_ERROR = 2, RESULT_NO_SOURCE = 3 };
struct ResultPicture {
  int picture;
  Rect rect;
};
inline constexpr ResultPicture kResults[] = {
    {215, {13, 144, 468, 184}}, {198, {72, 144, 416, 184}}, {199, {72, 144, 416, 184}}, {227, {13, 144, 468, 200}}};
// The part of the RESULT background the result pictures are laid into.
inline constexpr Rect kResultArea{13, 144, 468, 200};

inline constexpr ScreenLayout kScreens[] = {{IDB_MENU_BG, kMenuButtons}};

}  // namespace cardflash
