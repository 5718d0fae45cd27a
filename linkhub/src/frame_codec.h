// Translation of command words into command frames for the microcontroller.
#pragma once
#include <cstdint>

#include "linkmsg/link_frame.h"
#include "linkmsg/link_message.h"

constexpr int FRAME_BUFFER_SIZE = LINK_MAX_FRAME;

class FrameCodec {
 public:
  // Fills the zeroed 50-byte buffer with the frame and returns its length;
  // 0 for a command word the link does not know.
  int build(const LinkMessage& message, uint8_t (&frame)[FRAME_BUFFER_SIZE]) const;

  // Tone level (bass, treble) to its code.
  static uint8_t mapA(int32_t level);
  // Balance: positive levels in the low nibble, negative ones in the high nibble.
  static uint8_t mapB(int32_t level);
  // Fader: the mirror of the balance map.
  static uint8_t mapC(int32_t level);
  static uint8_t keyCode(int32_t value);
  static uint8_t discCode(int32_t value);
};
