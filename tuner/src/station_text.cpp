/*
 * Turns Latin-1 into UTF-8 byte by byte: ASCII passes unchanged, while 0xE9 becomes the pair 0xC3
 * 0xA9.
 */
#include "station_text.h"

std::string StationText(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && bytes[i] != 0; ++i) {
    const uint8_t c = bytes[i];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | c >> 6);
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}
