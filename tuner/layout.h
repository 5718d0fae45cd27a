// The radio screen: buttons, text places and indicator places.
#pragma once
#include "art/layout_types.h"

namespace tuner {

using art::Button;
using art::Rect;
using art::ScreenLayout;

inline constexpr int IDB_RADIO_BG = 129;
inline constexpr int IDB_PRESET_LIGHT = 189;
inline constexpr int IDB_NAVI_VOICE_ON = 184;
inline constexpr int IDB_VOLUME_GRADIENT = 202;

enum RadioButton { BTN_POWER, BTN_NAVI, BTN_NAVI_VOICE, BTN_SEEK_DOWN, BTN_SEEK_UP, BTN_PRESET1 };

inline constexpr Button kRadioButtons[] = {
    {{435, 6, 473, 38}, 183},    {{11, 54, 92, 98}, 197},     {{11, 110, 92, 154}, 184},   {{111, 133, 235, 168}, 194},
    {{284, 133, 408, 168}, 187}, {{17, 187, 153, 216}, 189},  {{172, 187, 308, 216}, 189}, {{327, 187, 463, 216}, 189},
    {{17, 232, 153, 261}, 189},  {{172, 232, 308, 261}, 189}, {{327, 232, 463, 261}, 189},
};

// The face of the dialog template; every text is drawn in it, bold, at its own height.
inline constexpr const char* kDialogFace = "Arial";

// Text places; every text is drawn in black in the dialog font.
inline constexpr Rect kBandNameRect{129, 48, 169, 72};
inline constexpr Rect kTuningModeRect{175, 48, 330, 72};
inline constexpr Rect kSoundPresetRect{325, 48, 395, 69};
inline constexpr Rect kVolumeNumberRect{432, 140, 468, 165};
inline constexpr Rect kFrequencyRect{129, 62, 342, 112};
inline constexpr Rect kFrequencyUnitRect{351, 90, 396, 112};
inline constexpr Rect kMainLineRect{129, 70, 396, 112};
inline constexpr Rect kPresetTextRects[6] = {{22, 190, 148, 208}, {180, 190, 306, 208}, {334, 190, 460, 208},
                                             {22, 236, 148, 254}, {180, 236, 306, 254}, {334, 236, 460, 254}};
inline constexpr Rect kClockTimeRect{129, 62, 342, 112};
inline constexpr Rect kClockDateRect{301, 90, 396, 112};
inline constexpr Rect kClockAmPmRect{130, 72, 210, 122};

// The display frame that holds the text bar and the main display.
inline constexpr Rect kDisplayFrame{122, 44, 402, 118};

// Volume bar: top h rows of 202 copied at x 440, bottom at y 126.
inline constexpr int kVolumeBarX = 440;
inline constexpr int kVolumeBarBottom = 126;
inline constexpr Rect kVolumeSlot{438, 55, 462, 128};

// Indicators (top-left; the bitmap's own size).
struct Indicator {
  int picture;
  int x;
  int y;
};
inline constexpr Indicator kAf{207, 131, 15};
inline constexpr Indicator kTa{210, 161, 15};
inline constexpr Indicator kTp{206, 193, 15};
inline constexpr Indicator kPty{209, 226, 15};
inline constexpr Indicator kEon{208, 272, 15};
inline constexpr Indicator kStereo{211, 318, 15};
inline constexpr Indicator kDz{216, 346, 15};
inline constexpr Indicator kDDz{217, 346, 15};
inline constexpr Indicator kCDz{218, 346, 15};
inline constexpr Indicator kMediumDisc{214, 290, 53};
inline constexpr Indicator kMediumCase{219, 273, 53};
inline constexpr Indicator kMediumCard{215, 308, 53};

inline constexpr ScreenLayout kScreens[] = {{IDB_RADIO_BG, kRadioButtons}};

}  // namespace tuner
