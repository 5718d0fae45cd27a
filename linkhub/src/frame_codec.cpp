/*
 * Translates a command word, its value and its data bytes into a frame of type, length, body and
 * checksum. build() chooses the body by command word, the tables turn values into code bytes, and
 * finish() completes the frame. A value outside its table still produces a frame, with a default
 * code; only an unknown command word returns 0. Nothing is kept between calls.
 */
#include "frame_codec.h"

#include <cstring>
#include <initializer_list>

#include "linkmsg/link_frame.h"

namespace {

// Arguments are the record's data bytes whatever its length says: the record always
// holds all 52.
uint8_t dataByte(const LinkMessage& message, int index) { return message.data[index]; }

// The clock rows alone send 0 for the bytes the record does not hold.
uint8_t clockByte(const LinkMessage& message, int index) { return index < message.length ? message.data[index] : 0; }

int32_t dataNumber(const LinkMessage& message) {
  uint32_t number = 0;
  // The lowest byte comes first in the record: FE FF FF FF becomes 0xFFFFFFFE, which is -2.
  // Collecting in an unsigned number keeps the shifts free of signed overflow.
  for (int i = 3; i >= 0; --i) number = (number << 8) | dataByte(message, i);
  return static_cast<int32_t>(number);
}

struct AudioCode {
  uint8_t code;
  // BYTE sends data byte 0 unchanged, the maps read the first four data bytes as a signed level,
  // and NONE sends 0.
  enum Argument { NONE, BYTE, MAP_A, MAP_B, MAP_C } argument;
};

// The codes do not follow the order of the values: 3 gives 0x04 and 4 gives 0x03.
AudioCode audioCode(int32_t value) {
  switch (value) {
    case 1:
      return {0x01, AudioCode::NONE};
    case 2:
      return {0x02, AudioCode::NONE};
    case 3:
      return {0x04, AudioCode::NONE};
    case 4:
      return {0x03, AudioCode::NONE};
    case 5:
      return {0x10, AudioCode::BYTE};
    case 6:
      return {0x15, AudioCode::BYTE};
    case 7:
      return {0x14, AudioCode::MAP_A};
    case 8:
      return {0x13, AudioCode::MAP_A};
    case 9:
      return {0x11, AudioCode::MAP_B};
    case 10:
      return {0x12, AudioCode::MAP_C};
    case 11:
      return {0x05, AudioCode::NONE};
    case 12:
      return {0x06, AudioCode::NONE};
    case 13:
      return {0x07, AudioCode::NONE};
    case 14:
      return {0x08, AudioCode::NONE};
    case 15:
      return {0x0F, AudioCode::NONE};
    default:
      return {0x00, AudioCode::NONE};
  }
}

uint8_t audioArgument(const LinkMessage& message, AudioCode::Argument argument) {
  switch (argument) {
    case AudioCode::BYTE:
      return dataByte(message, 0);
    case AudioCode::MAP_A:
      return FrameCodec::mapA(dataNumber(message));
    case AudioCode::MAP_B:
      return FrameCodec::mapB(dataNumber(message));
    case AudioCode::MAP_C:
      return FrameCodec::mapC(dataNumber(message));
    case AudioCode::NONE:
      break;
  }
  return 0;
}

struct PresetCode {
  uint8_t code;
  bool takesArgument;
};

PresetCode presetCode(int32_t value) {
  switch (value) {
    case 1:
      return {0x61, true};
    case 2:
      return {0x63, true};
    case 3:
      return {0x60, false};
    case 4:
      return {0x67, true};
    case 5:
      return {0x62, true};
    // These four values share one code, so the microcontroller can tell them apart only by data
    // byte 0.
    case 6:
    case 7:
    case 8:
    case 9:
      return {0x66, true};
    default:
      return {0x00, false};
  }
}

// Writes type, length and body, then the checksum over everything before it.
int finish(uint8_t (&frame)[FRAME_BUFFER_SIZE], uint8_t type, std::initializer_list<uint8_t> body) {
  // The 3 stands for type, length and checksum: the body 00 00 08 makes a frame of 6 bytes, and
  // the length byte counts all of them.
  const int length = static_cast<int>(body.size()) + 3;
  frame[0] = type;
  frame[1] = static_cast<uint8_t>(length);
  int at = 2;
  // The buffer is not checked here. The longest bodies built in this code have 10 bytes and give
  // 13, so a longer row must be held against FRAME_BUFFER_SIZE.
  for (uint8_t b : body) frame[at++] = b;
  unsigned sum = 0;
  for (int i = 0; i < length - 1; ++i) sum += frame[i];
  // Only the low eight bits are kept: a sum of 0x123 is sent as 0x23.
  frame[length - 1] = static_cast<uint8_t>(sum);
  return length;
}

// Sends seven clock bytes however short the record is, so the frame always has 13 bytes.
int clockFrame(const LinkMessage& m, uint8_t code, uint8_t (&frame)[FRAME_BUFFER_SIZE]) {
  return finish(frame, LINK_LONG_COMMAND,
                {0x00, 0x03, code, clockByte(m, 0), clockByte(m, 1), clockByte(m, 2), clockByte(m, 3), clockByte(m, 4),
                 clockByte(m, 5), clockByte(m, 6)});
}

}  // namespace

// Even levels from -10 to 10 become level / 2 + 5: -4 gives 3 and 6 gives 8. Zero, odd levels and
// levels out of range give the middle code 5.
uint8_t FrameCodec::mapA(int32_t level) {
  switch (level) {
    case -10:
      return 0;
    case -8:
      return 1;
    case -6:
      return 2;
    case -4:
      return 3;
    case -2:
      return 4;
    case 2:
      return 6;
    case 4:
      return 7;
    case 6:
      return 8;
    case 8:
      return 9;
    case 10:
      return 10;
    default:
      return 5;
  }
}

// Level 5 gives 0x06 and level -5 gives 0x60; zero and levels beyond 10 either way give 0. No step
// exceeds 15, so each fits its nibble.
uint8_t FrameCodec::mapB(int32_t level) {
  static constexpr uint8_t kSteps[10] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 15};
  if (level >= 1 && level <= 10) return kSteps[level - 1];
  if (level >= -10 && level <= -1) return static_cast<uint8_t>(kSteps[-level - 1] << 4);
  return 0;
}

// Level 3 becomes mapB(-3), which is 0x30.
uint8_t FrameCodec::mapC(int32_t level) {
  // Negating INT32_MIN would overflow; it is outside every range anyway.
  return level == INT32_MIN ? 0 : mapB(-level);
}

// Entry 0 only fills the place so that the value is the index: 1 gives 58 and 36 gives 67. Codes
// 48 and 49 each belong to two values.
uint8_t FrameCodec::keyCode(int32_t value) {
  static constexpr uint8_t kCodes[37] = {0,  58, 57, 46, 47, 21, 22, 12, 11, 49, 48, 50, 51, 53, 52, 13, 14, 54, 55,
                                         56, 49, 48, 6,  5,  4,  3,  10, 15, 16, 43, 60, 61, 62, 64, 65, 66, 67};
  return value >= 1 && value <= 36 ? kCodes[value] : 0;
}

// Indexed like the key table: 14 gives 132, and values outside 1 to 15 give 0.
uint8_t FrameCodec::discCode(int32_t value) {
  static constexpr uint8_t kCodes[16] = {0, 29, 28, 30, 31, 32, 3, 4, 5, 6, 8, 9, 19, 20, 132, 133};
  return value >= 1 && value <= 15 ? kCodes[value] : 0;
}

int FrameCodec::build(const LinkMessage& m, uint8_t (&frame)[FRAME_BUFFER_SIZE]) const {
  std::memset(frame, 0, sizeof(frame));
  switch (static_cast<uint32_t>(m.command)) {
    case LINK_CMD_SOURCE_AUX:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x00, 0x08});
    case LINK_CMD_SOURCE_DISC: {
      // Value 0 leaves the medium byte out, for 6 bytes in all; other values send it, as 0 when
      // outside 1 to 3, for 7 bytes.
      if (m.value == 0) return finish(frame, LINK_LONG_COMMAND, {0x00, 0x00, 0x20});
      const uint8_t medium = m.value >= 1 && m.value <= 3 ? static_cast<uint8_t>(m.value) : 0;
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x00, 0x20, medium});
    }
    case LINK_CMD_SOURCE_RADIO:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x00, 0x40});
    case LINK_CMD_SOURCE_MEDIA:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x00, 0x80});
    case LINK_CMD_AUDIO: {
      const AudioCode audio = audioCode(m.value);
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x01, audio.code, audioArgument(m, audio.argument)});
    }
    case 0x00010900:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x01, 0x09, 0x00});
    case 0x00010A00:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x01, 0x0A, 0x00});
    case LINK_CMD_APP_OPEN:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x01, 0x0B, 0x00});
    case LINK_CMD_AUDIO_QUERY:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x01, 0x0C});
    case LINK_CMD_CLOCK_SET:
      return clockFrame(m, 0x00, frame);
    case LINK_CMD_CLOCK:
      return clockFrame(m, 0x80, frame);
    case 0x00060000:
      return finish(frame, LINK_LONG_COMMAND,
                    {0x00, 0x06, dataByte(m, 0), dataByte(m, 1), dataByte(m, 2), dataByte(m, 3), dataByte(m, 4),
                     dataByte(m, 5), dataByte(m, 6), dataByte(m, 7)});
    case LINK_CMD_DUAL:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x08, dataByte(m, 0), dataByte(m, 1)});
    case 0x00080100:
      return finish(frame, LINK_LONG_COMMAND, {0x00, 0x08, 0x01, 0x00});
    case LINK_CMD_KEY:
      return finish(frame, LINK_LONG_COMMAND, {0x01, 0x00, keyCode(m.value)});
    case LINK_CMD_SOURCE_ON:
      return finish(frame, LINK_LONG_COMMAND, {0x01, 0x00, 0x29});
    case LINK_CMD_INFO_QUERY:
      return finish(frame, LINK_LONG_COMMAND, {0x01, 0x00, 0x2C});
    case LINK_CMD_SOURCE_OFF:
      return finish(frame, LINK_LONG_COMMAND, {0x01, 0x00, 0x2D});
    case LINK_CMD_PRESET: {
      const PresetCode preset = presetCode(m.value);
      // A preset without an argument sends 0 in its place, so the frame length stays the same.
      return finish(frame, LINK_LONG_COMMAND,
                    {0x01, 0x01, preset.code, preset.takesArgument ? dataByte(m, 0) : uint8_t{0}});
    }
    case LINK_CMD_DISC:
      return finish(frame, LINK_SHORT_COMMAND, {discCode(m.value)});
    default:
      return 0;
  }
}
