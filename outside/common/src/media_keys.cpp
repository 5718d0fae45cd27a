#include "media_keys.h"

namespace {
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_LEFT = 37;
constexpr uint8_t KEY_UP = 38;
constexpr uint8_t KEY_RIGHT = 39;
constexpr uint8_t KEY_DOWN = 40;
constexpr uint8_t KEY_HOME = 195;
constexpr uint8_t KEY_BACK = 199;
}  // namespace

// The record holds the frame from its type byte on: group, sub-type, then the key.
MediaKey MediaKeyFor(const LinkMessage& record) {
  if (record.data[2] != 2 || record.data[3] != 0) return MediaKey::NONE;
  switch (record.data[4]) {
    case KEY_RIGHT:
    case KEY_DOWN:
      return MediaKey::NEXT;
    case KEY_LEFT:
    case KEY_UP:
      return MediaKey::PREVIOUS;
    case KEY_ENTER:
      return MediaKey::ENTER;
    case KEY_HOME:
      return MediaKey::HOME;
    case KEY_BACK:
      return MediaKey::BACK;
    default:
      return MediaKey::NONE;
  }
}
