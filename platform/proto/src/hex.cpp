/*
 * Converts bytes to lowercase hex and back; parsing skips spaces, colons and commas, takes either
 * case, and returns nothing for other characters or an unpaired digit.
 */
#include "proto/hex.h"

#include <cctype>

namespace zel::proto {

std::string toHex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<std::vector<uint8_t>> parseHex(std::string_view text) {
  auto value = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
  };
  std::vector<uint8_t> bytes;
  // The pending high digit, or -1 between bytes: "3c" stores 3, then pushes 3 << 4 | 12 = 0x3C.
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    if (high < 0) {
      high = value(c);
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | value(c)));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return bytes;
}

}  // namespace zel::proto
