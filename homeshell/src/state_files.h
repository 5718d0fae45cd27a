// The shell's two small files in "\ResidentFlash": the last application and the
// identification text. Formats only; the host writes them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* LAST_APP_FILE = "\\ResidentFlash\\last.dat";
inline constexpr const char* SERIAL_FILE = "\\ResidentFlash\\SerialNum.bin";
inline constexpr const char* TIME_SYSTEM_FILE = "\\ResidentFlash\\TimeSystem.bin";
inline constexpr size_t IDENT_SIZE = 32;
inline constexpr size_t LAST_APP_SIZE = 4;
// Only the start of TimeSystem.bin is looked at.
inline constexpr size_t TIME_SYSTEM_READ_SIZE = 10;

// Exactly 4 bytes, little-endian.
std::vector<uint8_t> EncodeLastApp(int32_t code);
// Missing bytes of a short file count as 0.
int32_t DecodeLastApp(std::span<const uint8_t> content);

// The identification field holds up to 32 characters and is not terminated when all
// are used: the text stops at the first zero or after 32 bytes.
std::string IdentText(std::span<const uint8_t, IDENT_SIZE> ident);
// The text, a blank and a line feed, each byte as one UTF-16LE code unit (the bytes
// are Latin-1), without byte-order mark or terminator.
std::vector<uint8_t> EncodeSerialNumber(std::span<const uint8_t, IDENT_SIZE> ident);

// TimeSystem.bin is UTF-16LE text: "0" is the 12-hour display (0), any other text,
// none included, the 24-hour display (1).
int32_t HourModeFromFile(std::span<const uint8_t> content);
// The flag as decimal text in UTF-16LE: 2 bytes, "0" or "1".
std::vector<uint8_t> EncodeHourMode(int32_t twentyFourHour);
