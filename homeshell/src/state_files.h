// The shell's two small files in "\ResidentFlash": the last application and the
// identification text. Formats only; the host writes them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* LAST_APP_FILE = "\\ResidentFlash\\last.dat";
inline constexpr const char* SERIAL_FILE = "\\ResidentFlash\\SerialNum.bin";
inline constexpr size_t IDENT_SIZE = 32;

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
