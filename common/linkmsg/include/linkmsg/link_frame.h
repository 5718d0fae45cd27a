// The wire frame of the link with the microcontroller, written once for the suite's
// programs: frames from the microcontroller are AA 17 length group sub-type data
// checksum 55; commands to it are 71 length group sub-type code arguments checksum,
// or the short 76 04 code checksum. The model in mcu/ keeps its own copy on purpose,
// so that the two check each other.
#pragma once
#include <cstdint>

inline constexpr uint8_t LINK_START_BYTE = 0xAA;
inline constexpr uint8_t LINK_END_BYTE = 0x55;
inline constexpr uint8_t LINK_FRAME_TYPE = 0x17;
inline constexpr int LINK_MAX_FRAME = 50;
// Start, type, length, group, sub-type, checksum and end byte.
inline constexpr int LINK_MIN_FRAME = 7;
inline constexpr uint8_t LINK_LONG_COMMAND = 0x71;
inline constexpr uint8_t LINK_SHORT_COMMAND = 0x76;

// Groups of the frames from the microcontroller.
inline constexpr uint8_t LINK_GROUP_SYSTEM = 0x00;
inline constexpr uint8_t LINK_GROUP_TUNER = 0x01;
inline constexpr uint8_t LINK_GROUP_KEYS = 0x02;
// The key frame's sub-type in its group.
inline constexpr uint8_t LINK_SUB_KEY = 0x00;

// Key codes of the key frame, as the shell also gets them as WM_KEYDOWN.
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;
inline constexpr int KEY_AUDIO = 0xC0;
inline constexpr int KEY_HOME = 0xC3;
inline constexpr int KEY_NAVI = 0xC6;
inline constexpr int KEY_BACK = 0xC7;
inline constexpr int KEY_C9 = 0xC9;
inline constexpr int KEY_NAVI_EXTRA_1 = 0xD3;
inline constexpr int KEY_NAVI_EXTRA_2 = 0xD4;
