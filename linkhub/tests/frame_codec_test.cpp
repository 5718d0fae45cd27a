/*
 * Checks that FrameCodec turns link messages into exact byte frames. Table rows go through Build,
 * which fills a LinkMessage, runs the codec and returns just the bytes it reports, and the result
 * is compared whole with the expected frame. Further tests walk the full key and disc code tables,
 * the three level mappings, and records whose length disagrees with their data. In the expected
 * frames the second byte is the total frame length and the last is the sum of the bytes before it,
 * modulo 256.
 */
#include "frame_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fake_environment.h"

namespace {

struct CommandCase {
  // Becomes the test's name suffix, so it must be unique within the table and use only letters,
  // digits and underscores; hence "minus10" rather than "-10".
  const char* name;
  int32_t command;
  int32_t value;
  // Payload of the message; when empty, Build uses the BuildLinkMessage overload that takes no
  // data.
  std::vector<uint8_t> data;
  // Expected bytes including the checksum; empty means that the codec must produce no frame.
  std::vector<uint8_t> frame;
};

// Runs one message through a fresh codec, so no state can pass from one case to the next. A
// reported length of 0 comes back as an empty vector.
std::vector<uint8_t> Build(int32_t command, int32_t value, const std::vector<uint8_t>& data) {
  LinkMessage m;
  if (data.empty())
    BuildLinkMessage(&m, 2, command, value);
  else
    BuildLinkMessage(&m, 2, command, value, data.data(), static_cast<int>(data.size()));
  // Left uninitialised: only the first length bytes, those the codec reports as written, are
  // copied out.
  uint8_t frame[FRAME_BUFFER_SIZE];
  const int length = FrameCodec().build(m, frame);
  return std::vector<uint8_t>(frame, frame + length);
}

// Lays out a 32-bit number as four bytes, lowest first, as the audio rows with signed levels need
// it. Number(-10) is 0xFFFFFFF6 and gives F6 FF FF FF.
std::vector<uint8_t> Number(int32_t n) {
  // Shifting the unsigned value brings in zeros, so the top byte needs no mask even for negative
  // numbers.
  const auto u = static_cast<uint32_t>(n);
  return Bytes({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
                static_cast<int>(u >> 24)});
}

class Translation : public testing::TestWithParam<CommandCase> {};

// Comparing whole vectors also catches a wrong length, a missing checksum or stray trailing bytes.
TEST_P(Translation, BuildsTheExactFrame) {
  EXPECT_EQ(Build(GetParam().command, GetParam().value, GetParam().data), GetParam().frame);
}

// When adding a row, work out its checksum by hand: dual_dvd sums 0x71 + 0x07 + 0x00 + 0x08 + 0xC0
// + 0x14 = 0x154, so the last byte is 0x54. Values outside a command's table still give a frame
// with code 0, as in audio_other and key_other, whereas an unknown command gives none. Surplus
// data is dropped: clock_set_9 sends seven of its nine bytes and word_60000 eight of nine. The
// signed audio rows pass through the level mappings, so audio_9_minus6 carries mapB(-6) = 0x80 and
// audio_10_minus6 carries mapC(-6) = 0x08.
INSTANTIATE_TEST_SUITE_P(
    Table, Translation,
    testing::Values(
        CommandCase{"source_aux", LINK_CMD_SOURCE_AUX, 0, {}, Bytes({0x71, 0x06, 0x00, 0x00, 0x08, 0x7F})},
        CommandCase{"source_disc_0", LINK_CMD_SOURCE_DISC, 0, {}, Bytes({0x71, 0x06, 0x00, 0x00, 0x20, 0x97})},
        CommandCase{"source_disc_2", LINK_CMD_SOURCE_DISC, 2, {}, Bytes({0x71, 0x07, 0x00, 0x00, 0x20, 0x02, 0x9A})},
        CommandCase{"source_disc_7", LINK_CMD_SOURCE_DISC, 7, {}, Bytes({0x71, 0x07, 0x00, 0x00, 0x20, 0x00, 0x98})},
        CommandCase{"source_radio", LINK_CMD_SOURCE_RADIO, 0, {}, Bytes({0x71, 0x06, 0x00, 0x00, 0x40, 0xB7})},
        CommandCase{"source_media", LINK_CMD_SOURCE_MEDIA, 0, {}, Bytes({0x71, 0x06, 0x00, 0x00, 0x80, 0xF7})},
        CommandCase{"audio_1", LINK_CMD_AUDIO, 1, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x01, 0x00, 0x7A})},
        CommandCase{"audio_3_pop", LINK_CMD_AUDIO, 3, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x04, 0x00, 0x7D})},
        CommandCase{"audio_4_rock", LINK_CMD_AUDIO, 4, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x03, 0x00, 0x7C})},
        CommandCase{"audio_5_byte", LINK_CMD_AUDIO, 5, Bytes({0x21}),
                    Bytes({0x71, 0x07, 0x00, 0x01, 0x10, 0x21, 0xAA})},
        CommandCase{"audio_6_ta", LINK_CMD_AUDIO, 6, Bytes({25}), Bytes({0x71, 0x07, 0x00, 0x01, 0x15, 25, 0xA7})},
        CommandCase{"audio_7_minus10", LINK_CMD_AUDIO, 7, Number(-10),
                    Bytes({0x71, 0x07, 0x00, 0x01, 0x14, 0x00, 0x8D})},
        CommandCase{"audio_7_3", LINK_CMD_AUDIO, 7, Number(3), Bytes({0x71, 0x07, 0x00, 0x01, 0x14, 0x05, 0x92})},
        CommandCase{"audio_8_4", LINK_CMD_AUDIO, 8, Number(4), Bytes({0x71, 0x07, 0x00, 0x01, 0x13, 0x07, 0x93})},
        CommandCase{"audio_9_minus6", LINK_CMD_AUDIO, 9, Number(-6), Bytes({0x71, 0x07, 0x00, 0x01, 0x11, 0x80, 0x0A})},
        CommandCase{"audio_10_minus6", LINK_CMD_AUDIO, 10, Number(-6),
                    Bytes({0x71, 0x07, 0x00, 0x01, 0x12, 0x08, 0x93})},
        CommandCase{"audio_11", LINK_CMD_AUDIO, 11, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x05, 0x00, 0x7E})},
        CommandCase{"audio_14", LINK_CMD_AUDIO, 14, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x08, 0x00, 0x81})},
        CommandCase{"audio_15", LINK_CMD_AUDIO, 15, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x0F, 0x00, 0x88})},
        CommandCase{"audio_other", LINK_CMD_AUDIO, 16, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x00, 0x00, 0x79})},
        CommandCase{"word_10900", 0x00010900, 0, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x09, 0x00, 0x82})},
        CommandCase{"word_10A00", 0x00010A00, 0, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x0A, 0x00, 0x83})},
        CommandCase{"app_open", LINK_CMD_APP_OPEN, 0, {}, Bytes({0x71, 0x07, 0x00, 0x01, 0x0B, 0x00, 0x84})},
        CommandCase{"audio_query", LINK_CMD_AUDIO_QUERY, 0, {}, Bytes({0x71, 0x06, 0x00, 0x01, 0x0C, 0x84})},
        CommandCase{"clock_set_3", LINK_CMD_CLOCK_SET, 0, Bytes({0x0A, 0x05, 0x00}),
                    Bytes({0x71, 0x0D, 0x00, 0x03, 0x00, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90})},
        CommandCase{"clock_set_9", LINK_CMD_CLOCK_SET, 0, Bytes({0x0A, 0x05, 0x00, 0x18, 0x0B, 0xDA, 0x07, 0x33, 0x44}),
                    Bytes({0x71, 0x0D, 0x00, 0x03, 0x00, 0x0A, 0x05, 0x00, 0x18, 0x0B, 0xDA, 0x07, 0x94})},
        CommandCase{"clock",
                    LINK_CMD_CLOCK,
                    0,
                    {},
                    Bytes({0x71, 0x0D, 0x00, 0x03, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01})},
        CommandCase{"word_60000", 0x00060000, 0, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                    Bytes({0x71, 0x0D, 0x00, 0x06, 1, 2, 3, 4, 5, 6, 7, 8, 0xA8})},
        CommandCase{"dual", LINK_CMD_DUAL, 0, Bytes({0x01, 0x14}), Bytes({0x71, 0x07, 0x00, 0x08, 0x01, 0x14, 0x95})},
        CommandCase{"dual_dvd", LINK_CMD_DUAL, 0, Bytes({0xC0, 0x14}),
                    Bytes({0x71, 0x07, 0x00, 0x08, 0xC0, 0x14, 0x54})},
        CommandCase{"word_80100", 0x00080100, 0, {}, Bytes({0x71, 0x07, 0x00, 0x08, 0x01, 0x00, 0x81})},
        CommandCase{"key_30", LINK_CMD_KEY, 30, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x3C, 0xB4})},
        CommandCase{"key_32", LINK_CMD_KEY, 32, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x3E, 0xB6})},
        CommandCase{"key_other", LINK_CMD_KEY, 37, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x00, 0x78})},
        CommandCase{"source_on", LINK_CMD_SOURCE_ON, 0, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x29, 0xA1})},
        CommandCase{"info_query", LINK_CMD_INFO_QUERY, 0, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x2C, 0xA4})},
        CommandCase{"source_off", LINK_CMD_SOURCE_OFF, 0, {}, Bytes({0x71, 0x06, 0x01, 0x00, 0x2D, 0xA5})},
        CommandCase{"preset_1", LINK_CMD_PRESET, 1, Bytes({3}), Bytes({0x71, 0x07, 0x01, 0x01, 0x61, 0x03, 0xDE})},
        CommandCase{"preset_2", LINK_CMD_PRESET, 2, Bytes({3}), Bytes({0x71, 0x07, 0x01, 0x01, 0x63, 0x03, 0xE0})},
        CommandCase{"preset_3", LINK_CMD_PRESET, 3, Bytes({3}), Bytes({0x71, 0x07, 0x01, 0x01, 0x60, 0x00, 0xDA})},
        CommandCase{"preset_4", LINK_CMD_PRESET, 4, Bytes({0x12}), Bytes({0x71, 0x07, 0x01, 0x01, 0x67, 0x12, 0xF3})},
        CommandCase{"preset_5", LINK_CMD_PRESET, 5, Bytes({1}), Bytes({0x71, 0x07, 0x01, 0x01, 0x62, 0x01, 0xDD})},
        CommandCase{"preset_9", LINK_CMD_PRESET, 9, Bytes({0x3C}), Bytes({0x71, 0x07, 0x01, 0x01, 0x66, 0x3C, 0x1C})},
        CommandCase{"preset_other", LINK_CMD_PRESET, 10, Bytes({3}), Bytes({0x71, 0x07, 0x01, 0x01, 0x00, 0x00, 0x7A})},
        CommandCase{"disc_1", LINK_CMD_DISC, 1, {}, Bytes({0x76, 0x04, 0x1D, 0x97})},
        CommandCase{"disc_14", LINK_CMD_DISC, 14, {}, Bytes({0x76, 0x04, 0x84, 0xFE})},
        CommandCase{"disc_other", LINK_CMD_DISC, 16, {}, Bytes({0x76, 0x04, 0x00, 0x7A})},
        CommandCase{"unknown", 0x00010200, 0, {}, {}}, CommandCase{"close_is_no_command", LINK_CTL_CLOSE, 0, {}, {}}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Covers key values 0 to 36; the key_other row checks 37, the first value past the table.
TEST(FrameCodec, EveryKeyValue) {
  // Indexed by key value. Codes may repeat: values 9 and 20 both give 49, and 10 and 21 both give
  // 48, so a frame does not identify its key value.
  const int codes[37] = {0,  58, 57, 46, 47, 21, 22, 12, 11, 49, 48, 50, 51, 53, 52, 13, 14, 54, 55,
                         56, 49, 48, 6,  5,  4,  3,  10, 15, 16, 43, 60, 61, 62, 64, 65, 66, 67};
  for (int value = 0; value <= 36; ++value) {
    const auto frame = Build(LINK_CMD_KEY, value, {});
    // Stops the test on a wrong size, because the lines below index into the frame and would read
    // past the end of a shorter one.
    ASSERT_EQ(frame.size(), 6u);
    EXPECT_EQ(frame[4], codes[value]) << value;
    // 0x78 is the sum of the fixed bytes 0x71, 0x06, 0x01 and 0x00. Value 30 has code 60 (0x3C),
    // so the checksum is 0xB4.
    EXPECT_EQ(frame[5], static_cast<uint8_t>(0x78 + codes[value])) << value;
  }
}

// Covers disc values 0 to 15, with 16 left to the disc_other row. These frames are four bytes
// long, so the code sits at index 2 rather than 4.
TEST(FrameCodec, EveryDiscValue) {
  const int codes[16] = {0, 29, 28, 30, 31, 32, 3, 4, 5, 6, 8, 9, 19, 20, 132, 133};
  for (int value = 0; value <= 15; ++value) {
    const auto frame = Build(LINK_CMD_DISC, value, {});
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[2], codes[value]) << value;
    // 0x7A is 0x76 + 0x04. The largest code, 133, brings the sum to exactly 0xFF, so no row here
    // wraps.
    EXPECT_EQ(frame[3], static_cast<uint8_t>(0x7A + codes[value])) << value;
  }
}

// The listed even levels map to (level + 10) / 2, so -10 gives 0, -2 gives 4 and 10 gives 10.
TEST(FrameCodec, MapA) {
  const int levels[] = {-10, -8, -6, -4, -2, 2, 4, 6, 8, 10};
  const int codes[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
  for (size_t i = 0; i < std::size(levels); ++i) EXPECT_EQ(FrameCodec::mapA(levels[i]), codes[i]) << levels[i];
  // Anything else falls back to the middle code 5. Odd levels are not rounded to a neighbour: -9
  // gives 5, not 0 or 1.
  for (int other : {0, 1, -1, 3, -9, 11, -12, INT32_MIN, INT32_MAX}) EXPECT_EQ(FrameCodec::mapA(other), 5) << other;
}

// mapB and mapC mirror each other: mapB(v) equals mapC(-v) for levels 1 to 10 of either sign.
TEST(FrameCodec, MapBAndC) {
  // Entry i belongs to level i + 1. The steps are uneven: level 4 is code 4, level 5 is code 6 and
  // level 10 is code 15.
  const int positive[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 15};
  // The same codes moved into the high four bits, so 6 becomes 0x60 and 15 becomes 0xF0.
  const int negative[] = {0x10, 0x20, 0x30, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0, 0xF0};
  for (int v = 1; v <= 10; ++v) {
    EXPECT_EQ(FrameCodec::mapB(v), positive[v - 1]) << v;
    EXPECT_EQ(FrameCodec::mapB(-v), negative[v - 1]) << -v;
    EXPECT_EQ(FrameCodec::mapC(v), negative[v - 1]) << v;
    EXPECT_EQ(FrameCodec::mapC(-v), positive[v - 1]) << -v;
  }
  // Zero and levels beyond 10 give 0. INT32_MIN is included because its negation does not fit in
  // 32 bits, so a mapping that negates before checking the range would overflow.
  for (int other : {0, 11, -11, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(FrameCodec::mapB(other), 0) << other;
    EXPECT_EQ(FrameCodec::mapC(other), 0) << other;
  }
}

struct LengthCase {
  const char* name;
  int32_t command;
  int32_t value;
  std::vector<uint8_t> data;
  // Written into the record as it stands, so it may be shorter than the data or even negative.
  int32_t length;
  std::vector<uint8_t> frame;
};

class RecordLength : public testing::TestWithParam<LengthCase> {};

// The arguments come from the record's data whatever its length; only the clock rows
// send 0 for what the length leaves out.
TEST_P(RecordLength, DecidesOnlyTheClockBytes) {
  LinkMessage m;
  // Must run before the two steps below, which put in the data and a length that deliberately need
  // not match it.
  BuildLinkMessage(&m, 2, GetParam().command, GetParam().value);
  // Copied straight into the record's array with no bounds check, so a new row's data must fit in
  // m.data.
  std::copy(GetParam().data.begin(), GetParam().data.end(), m.data);
  m.length = GetParam().length;
  uint8_t frame[FRAME_BUFFER_SIZE];
  const int length = FrameCodec().build(m, frame);
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + length), GetParam().frame);
}

// In clock_set_length_2 the record holds 0A 05 07 18 with length 2, so 07 and 18 must be sent as
// zeros. In word_60000_length_2 the same length changes nothing and all eight bytes are sent. The
// row with length -5 shows that a preset still reads its data byte.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordLength,
    testing::Values(LengthCase{"audio_byte_length_0", LINK_CMD_AUDIO, 5, Bytes({0x0A}), 0,
                               Bytes({0x71, 0x07, 0x00, 0x01, 0x10, 0x0A, 0x93})},
                    LengthCase{"audio_number_length_1", LINK_CMD_AUDIO, 9, Number(-6), 1,
                               Bytes({0x71, 0x07, 0x00, 0x01, 0x11, 0x80, 0x0A})},
                    LengthCase{"dual_length_1", LINK_CMD_DUAL, 0, Bytes({0x80, 0x14}), 1,
                               Bytes({0x71, 0x07, 0x00, 0x08, 0x80, 0x14, 0x14})},
                    LengthCase{"preset_negative_length", LINK_CMD_PRESET, 1, Bytes({3}), -5,
                               Bytes({0x71, 0x07, 0x01, 0x01, 0x61, 0x03, 0xDE})},
                    LengthCase{"word_60000_length_2", 0x00060000, 0, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), 2,
                               Bytes({0x71, 0x0D, 0x00, 0x06, 1, 2, 3, 4, 5, 6, 7, 8, 0xA8})},
                    LengthCase{"clock_set_length_2", LINK_CMD_CLOCK_SET, 0, Bytes({0x0A, 0x05, 0x07, 0x18}), 2,
                               Bytes({0x71, 0x0D, 0x00, 0x03, 0x00, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90})},
                    LengthCase{"clock_length_0", LINK_CMD_CLOCK, 0, Bytes({0x33}), 0,
                               Bytes({0x71, 0x0D, 0x00, 0x03, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01})}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

}  // namespace
