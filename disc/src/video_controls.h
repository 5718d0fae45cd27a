// Controls of the video input "CIS1:" the viewer uses.
#pragma once
#include "ce/types.h"

namespace disc {

// startVideo sends the two start controls in this order, on a freshly opened handle.
inline constexpr DWORD VIDEO_START_FIRST = 0x00230007;
inline constexpr DWORD VIDEO_START_SECOND = 0x00230013;
inline constexpr DWORD VIDEO_STOP = 0x00230017;
inline constexpr DWORD VIDEO_SUSPEND = 0x00040174;
inline constexpr DWORD VIDEO_RESUME = 0x00040178;
inline constexpr DWORD VIDEO_READ_VALUES = 0x00040160;
inline constexpr DWORD VIDEO_RESET_VALUES = 0x0004015C;
// The fixture's driver takes two bytes for a set control, the new value first. An arrow on the
// settings page sends the set control, then VIDEO_APPLY with the same two bytes.
inline constexpr DWORD VIDEO_SET_BRIGHTNESS = 0x00040144;
inline constexpr DWORD VIDEO_SET_CONTRAST = 0x00040148;
inline constexpr DWORD VIDEO_SET_SHARPNESS = 0x0004014C;
inline constexpr DWORD VIDEO_SET_HUE = 0x00040150;
inline constexpr DWORD VIDEO_SET_SATURATION = 0x00040154;
inline constexpr DWORD VIDEO_APPLY = 0x0004016C;

}  // namespace disc
