/*
 * Converts between the shell's values and the bytes of its small state files, without touching any
 * file itself.
 */
#include "state_files.h"

#include <algorithm>

std::vector<uint8_t> EncodeLastApp(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 24)};
}

int32_t DecodeLastApp(std::span<const uint8_t> content) {
  uint32_t bits = 0;
  // Each byte is widened before the shift, so the fourth one cannot run into a sign bit.
  for (size_t i = 0; i < std::min<size_t>(content.size(), 4); ++i) bits |= uint32_t{content[i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

std::string IdentText(std::span<const uint8_t, IDENT_SIZE> ident) {
  auto end = std::find(ident.begin(), ident.end(), uint8_t{0});
  return std::string(ident.begin(), end);
}

std::vector<uint8_t> EncodeSerialNumber(std::span<const uint8_t, IDENT_SIZE> ident) {
  const std::string line = IdentText(ident) + " \n";
  std::vector<uint8_t> units;
  units.reserve(line.size() * 2);
  for (char c : line) {
    units.push_back(static_cast<uint8_t>(c));
    units.push_back(0);
  }
  return units;
}

int32_t HourModeFromFile(std::span<const uint8_t> content) {
  std::u16string text;
  // Looks at 5 code units at most. An odd last byte counts as a unit whose high half is 0, so the
  // single byte '0' still reads as "0".
  for (size_t i = 0; i < std::min(content.size(), TIME_SYSTEM_READ_SIZE); i += 2) {
    const auto high = i + 1 < content.size() ? content[i + 1] : uint8_t{0};
    const auto unit = static_cast<char16_t>(content[i] | high << 8);
    if (unit == 0) break;
    text += unit;
  }
  // Only exactly "0" gives the 12-hour display; "00" or "0" with a line feed gives 1.
  return text == u"0" ? 0 : 1;
}

std::vector<uint8_t> EncodeHourMode(int32_t twentyFourHour) {
  return {static_cast<uint8_t>(twentyFourHour ? '1' : '0'), 0};
}
