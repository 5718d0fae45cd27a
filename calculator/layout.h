// The calculator's screen: keys in the order of its table, the display line and the
// memory indicator.
#pragma once
#include "art/layout_types.h"

namespace calculator {

using art::Button;
using art::Rect;
using art::ScreenLayout;

inline constexpr int IDB_CALC_BG = 131;
inline constexpr int IDB_MEMORY_M = 203;

enum CalcKey {
  KEY_BACK,
  KEY_7,
  KEY_8,
  KEY_9,
  KEY_DIVIDE,
  KEY_4,
  KEY_5,
  KEY_6,
  KEY_MULTIPLY,
  KEY_1,
  KEY_2,
  KEY_3,
  KEY_MINUS,
  KEY_0,
  KEY_SIGN,
  KEY_POINT,
  KEY_PLUS,
  KEY_C,
  KEY_CE,
  KEY_BACKSPACE,
  KEY_MC,
  KEY_MR,
  KEY_MS,
  KEY_MPLUS,
  KEY_SQRT,
  KEY_PERCENT,
  KEY_RECIPROCAL,
  KEY_EQUALS,
};

inline constexpr Button kCalcButtons[] = {
    {{445, 2, 477, 34}, 130},    {{264, 53, 308, 89}, 164},   {{316, 53, 360, 89}, 166},   {{368, 53, 412, 89}, 168},
    {{420, 53, 464, 89}, 172},   {{264, 93, 308, 129}, 158},  {{316, 93, 360, 129}, 160},  {{368, 93, 412, 129}, 162},
    {{420, 93, 464, 129}, 178},  {{264, 133, 308, 169}, 151}, {{316, 133, 360, 169}, 154}, {{368, 133, 412, 169}, 156},
    {{420, 133, 464, 169}, 176}, {{264, 173, 308, 209}, 149}, {{316, 173, 360, 209}, 186}, {{368, 173, 412, 209}, 170},
    {{420, 173, 464, 209}, 184}, {{15, 173, 59, 209}, 135},   {{72, 173, 116, 209}, 137},  {{128, 173, 229, 209}, 133},
    {{15, 217, 59, 253}, 142},   {{72, 217, 116, 253}, 145},  {{128, 217, 172, 253}, 147}, {{185, 217, 229, 253}, 139},
    {{246, 221, 290, 263}, 188}, {{298, 221, 342, 263}, 182}, {{346, 221, 390, 263}, 180}, {{400, 221, 475, 263}, 174},
};

// Display line: character i of n at x = kDigitRight - kDigitPitch * (n - i), y = kDigitY.
inline constexpr int kDigitRight = 242;
inline constexpr int kDigitPitch = 15;
inline constexpr int kDigitY = 121;
inline constexpr int kMaxDisplayChars = 15;
inline constexpr int kMemoryX = 24;
inline constexpr int kMemoryY = 73;
inline constexpr Rect kErrorTextRect{69, 121, 204, 136};
// The panel holding the digit line, the memory indicator and the error text.
inline constexpr Rect kDisplayPanel{12, 60, 250, 150};

// Display characters and their pictures.
struct DisplayChar {
  char c;
  int picture;
};
inline constexpr DisplayChar kDisplayChars[] = {{'0', 189}, {'1', 190}, {'2', 191}, {'3', 192}, {'4', 193},
                                                {'5', 194}, {'6', 195}, {'7', 196}, {'8', 197}, {'9', 198},
                                                {'.', 199}, {'e', 200}, {'-', 202}, {'+', 204}};

inline constexpr ScreenLayout kScreens[] = {{IDB_CALC_BG, kCalcButtons}};

}  // namespace calculator
