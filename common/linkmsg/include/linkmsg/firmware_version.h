// The microcontroller's firmware version as the programs show and compare it.
#pragma once
#include <string>

// The firmware that reports tilt in its own frame.
inline constexpr const char* FIRMWARE_WITH_TILT_FRAME = "01.08.02";

// Each character left-padded with '0' to two places: '1', '8', '2' give "01.08.02".
// Built by hand because a zero flag on %c is undefined in C.
std::string FormatFirmwareVersion(char major, char minor, char build);
