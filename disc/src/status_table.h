// The overlay status pictures (0..32) of the disc viewer and what the overlay module
// needs of them: where each is shown and which pictures make the volume box.
#pragma once
#include <optional>

#include "overlay/overlay_position.h"

namespace disc {

inline constexpr int STATUS_AF = 0;
inline constexpr int STATUS_DZ_OFF = 1;
inline constexpr int STATUS_DZ_ON = 2;
inline constexpr int STATUS_PANEL = 3;
inline constexpr int STATUS_EON = 4;
inline constexpr int STATUS_MUTE = 6;
inline constexpr int STATUS_PTY = 7;
inline constexpr int STATUS_TA = 9;
inline constexpr int STATUS_TILT0 = 10;
inline constexpr int STATUS_TP = 18;
inline constexpr int STATUS_VOLUME = 20;
inline constexpr int STATUS_FLAT = 21;
inline constexpr int STATUS_CLASSIC = 22;
inline constexpr int STATUS_POP = 23;
inline constexpr int STATUS_ROCK = 24;
inline constexpr int STATUS_DSP_OFF = 25;
inline constexpr int STATUS_PANEL_WARNING = 26;
inline constexpr int STATUS_SETTINGS_PAGE = 27;
inline constexpr int STATUS_TEL_MUTE = 28;
inline constexpr int STATUS_DZ_MUTE = 29;
inline constexpr int STATUS_LOUD = 30;
inline constexpr int STATUS_C_DZ = 31;
inline constexpr int STATUS_D_DZ = 32;

// None outside 0..32.
std::optional<int> StatusPictureId(int status);
overlay::OverlayPictures DiscOverlayPictures();

}  // namespace disc
