// Every command the programs send, and what the model answers at once.
#include <cctype>
#include <optional>

#include "model_fixture.h"

namespace zel::mcu::testing {
namespace {

// Names a frame by its group and sub-group, the two bytes that tell the kinds of answer apart.
struct Id {
  uint8_t group;
  uint8_t sub;
};

// Compares one data byte under a mask, so a case can look at a single flag and leave its
// neighbours open. {1, 10, 0x30, 0x20} reads data byte 10 of the second frame and wants bit 0x20
// set and bit 0x10 clear. `value` must not have bits outside `mask`, or the case cannot pass.
struct Check {
  size_t frame;  // index into the answer
  size_t byte;   // data byte
  uint8_t mask;
  uint8_t value;
};

// An empty `answer` is a claim too: the model must stay silent. Without a `check`, just the
// number, kind and order of the frames are compared.
struct AnswerCase {
  const char* name;
  std::vector<Bytes> before;  // sent first, answers discarded
  Bytes command;
  std::vector<Id> answer;
  std::optional<Check> check;
};

// The argument is sent even when it is 0, so audio(0x02) is the seven-byte frame 71 07 00 01 02 00
// 7B.
Bytes audio(uint8_t code, uint8_t arg = 0) { return buildCommandFrame(0, 1, code, std::vector<uint8_t>{arg}); }
// Commands of this group carry no data: keyCmd(0x2C) is 71 06 01 00 2C A4.
Bytes keyCmd(uint8_t code) { return buildCommandFrame(1, 0, code); }
// The meaning of `arg` depends on the code. For 0x61 and 0x63 it is the preset number, for 0x66
// the configuration byte that holds area and band flags.
Bytes preset(uint8_t code, uint8_t arg) { return buildCommandFrame(1, 1, code, std::vector<uint8_t>{arg}); }
// The mode travels in the place of the command code, and the volume is the single data byte.
// dual(0x80, 20) adds up to 0x114, of which the checksum keeps 14.
Bytes dual(uint8_t mode, uint8_t volume) { return buildCommandFrame(0, 8, mode, std::vector<uint8_t>{volume}); }
// A bad text is reported but does not stop the run, so the case goes on with whatever was parsed.
Bytes hex(const char* text) {
  Bytes bytes;
  EXPECT_TRUE(parseHex(text, bytes)) << text;
  return bytes;
}

constexpr Id kSource{0, 0}, kAudio{0, 1}, kConfig{0, 4}, kClock{0, 5}, kZone{0, 8}, kFirmware{0, 9}, kStatus{1, 0},
    kList{1, 1}, kName{1, 2}, kIdent{1, 3}, kLongWave{1, 4};

// Where a command returns a setting to its starting value, `before` first moves it away; otherwise
// the case would pass even if the command did nothing. MONO, for example, is sent before STEREO,
// which must then clear bit 0x04. Values refused by the model are checked by what stays: a TA
// volume of 51 leaves 25. The two INFO_QUERY rows show that the source report follows the first
// query and not a later one. The step rows start from channel 80 and expect 79 and 81. Frames are
// listed in the order of sending.
const AnswerCase kCases[] = {
    {"SOURCE_RADIO", {}, hex("71 06 00 00 40 B7"), {kSource, kStatus, kAudio}, Check{0, 0, 0xFF, 0x40}},
    {"SOURCE_AUX", {}, hex("71 06 00 00 08 7F"), {kSource, kStatus, kAudio}, Check{0, 0, 0xFF, 0x08}},
    {"SOURCE_MEDIA",
     {hex("71 06 00 00 40 B7")},
     hex("71 06 00 00 80 F7"),
     {kSource, kStatus, kAudio},
     Check{0, 0, 0xFF, 0x80}},
    {"SOURCE_DISC first medium", {}, hex("71 06 00 00 20 97"), {kSource, kStatus, kAudio}, Check{0, 1, 0xFF, 1}},
    {"SOURCE_DISC absent medium", {}, hex("71 07 00 00 20 02 9A"), {}, std::nullopt},
    {"AUDIO_QUERY", {}, hex("71 06 00 01 0C 84"), {kAudio}, Check{0, 1, 0xFF, 20}},
    {"FLAT", {audio(0x02)}, hex("71 07 00 01 01 00 7A"), {kAudio}, Check{0, 0, 0xFF, 0x80}},
    {"CLASSIC", {}, hex("71 07 00 01 02 00 7B"), {kAudio}, Check{0, 0, 0xFF, 0x40}},
    {"POP", {}, hex("71 07 00 01 04 00 7D"), {kAudio}, Check{0, 0, 0xFF, 0x10}},
    {"ROCK", {}, hex("71 07 00 01 03 00 7C"), {kAudio}, Check{0, 0, 0xFF, 0x20}},
    {"bass is DSP OFF", {}, audio(0x14, 7), {kAudio}, Check{0, 0, 0xFF, 0x00}},
    {"bass code", {}, audio(0x14, 7), {kAudio}, Check{0, 5, 0xFF, 7}},
    {"treble code", {}, audio(0x13, 3), {kAudio}, Check{0, 4, 0xFF, 3}},
    {"balance code", {}, audio(0x11, 0x80), {kAudio}, Check{0, 2, 0xFF, 0x80}},
    {"fader code", {}, audio(0x12, 0x08), {kAudio}, Check{0, 3, 0xFF, 0x08}},
    {"TA volume", {}, audio(0x15, 30), {kAudio}, Check{0, 6, 0xFF, 30}},
    {"TA volume out of range kept", {}, audio(0x15, 51), {kAudio}, Check{0, 6, 0xFF, 25}},
    {"loudness on", {}, hex("71 07 00 01 05 00 7E"), {kAudio}, Check{0, 8, 0x08, 0x08}},
    {"loudness off", {audio(0x05)}, hex("71 07 00 01 06 00 7F"), {kAudio}, Check{0, 8, 0x08, 0}},
    {"subwoofer on", {}, hex("71 07 00 01 07 00 80"), {kAudio}, Check{0, 8, 0x04, 0x04}},
    {"subwoofer off", {audio(0x07)}, hex("71 07 00 01 08 00 81"), {kAudio}, Check{0, 8, 0x04, 0}},
    {"AUDIO 15", {}, hex("71 07 00 01 0F 00 88"), {kConfig, kLongWave}, Check{0, 0, 0xFF, 0x0C}},
    {"AUDIO 15 long wave", {}, hex("71 07 00 01 0F 00 88"), {kConfig, kLongWave}, Check{1, 0, 0xFF, 1}},
    {"APP_OPEN", {}, hex("71 07 00 01 0B 00 84"), {kStatus, kAudio}, std::nullopt},
    {"SOURCE_ON", {}, hex("71 06 01 00 29 A1"), {kStatus, kAudio}, std::nullopt},
    {"CLOCK", {}, hex("71 0D 00 03 80 00 00 00 00 00 00 00 01"), {kClock}, Check{0, 0, 0x40, 0}},
    {"CLOCK_SET", {}, hex("71 0D 00 03 00 0A 05 00 18 0B DA 07 94"), {}, std::nullopt},
    {"DUAL query", {}, hex("71 07 00 08 01 14 95"), {kZone}, Check{0, 1, 0xFF, 20}},
    {"DUAL on", {}, hex("71 07 00 08 80 14 14"), {kZone, kStatus}, Check{1, 10, 0x30, 0x20}},
    {"DUAL DVD", {}, hex("71 07 00 08 C0 14 54"), {kZone, kStatus}, Check{0, 0, 0xC0, 0xC0}},
    {"DUAL off", {dual(0x80, 20)}, hex("71 07 00 08 00 14 94"), {kZone, kStatus}, Check{1, 10, 0x20, 0}},
    {"DUAL rear volume", {}, dual(0x80, 33), {kZone, kStatus}, Check{0, 1, 0xFF, 33}},
    {"INFO_QUERY at boot", {}, hex("71 06 01 00 2C A4"), {kIdent, kSource}, Check{0, 0, 0xFF, 'S'}},
    {"INFO_QUERY later", {keyCmd(0x2C)}, hex("71 06 01 00 2C A4"), {kIdent}, std::nullopt},
    {"firmware", {}, hex("71 06 01 00 3D B5"), {kFirmware}, Check{0, 2, 0xFF, '2'}},
    {"TA SEEK", {keyCmd(0x39)}, keyCmd(0x3A), {kStatus}, Check{0, 10, 0x08, 0}},
    {"TA ALARM", {}, keyCmd(0x39), {kStatus}, Check{0, 10, 0x08, 0x08}},
    {"PI MUTE", {}, keyCmd(0x2E), {kStatus}, Check{0, 10, 0x04, 0x04}},
    {"PI SOUND", {keyCmd(0x2E)}, keyCmd(0x2F), {kStatus}, Check{0, 10, 0x04, 0}},
    {"REG ON", {}, keyCmd(0x15), {kStatus}, Check{0, 1, 0x02, 0x02}},
    {"REG OFF", {keyCmd(0x15)}, keyCmd(0x16), {kStatus}, Check{0, 1, 0x02, 0}},
    {"STEREO", {keyCmd(0x0B)}, keyCmd(0x0C), {kStatus}, Check{0, 0, 0x04, 0}},
    {"MONO", {}, keyCmd(0x0B), {kStatus}, Check{0, 0, 0x04, 0x04}},
    {"RETUNE LONG", {}, keyCmd(0x31), {kStatus}, Check{0, 6, 0x10, 0x10}},
    {"RETUNE SHORT", {keyCmd(0x31)}, keyCmd(0x30), {kStatus}, Check{0, 6, 0x10, 0}},
    {"MASK DPI", {keyCmd(0x33)}, keyCmd(0x32), {kStatus}, Check{0, 6, 0x20, 0}},
    {"MASK ALL", {}, keyCmd(0x33), {kStatus}, Check{0, 6, 0x20, 0x20}},
    {"EONTA LOCAL", {}, keyCmd(0x34), {kStatus}, Check{0, 6, 0x04, 0x04}},
    {"EONTA DX", {keyCmd(0x34)}, keyCmd(0x35), {kStatus}, Check{0, 6, 0x04, 0}},
    {"DX LOCAL", {}, keyCmd(0x0D), {kStatus}, Check{0, 0, 0x02, 0x02}},
    {"DX DX", {keyCmd(0x0D)}, keyCmd(0x0E), {kStatus}, Check{0, 0, 0x02, 0}},
    {"BEEP OFF", {}, keyCmd(0x36), {kStatus}, Check{0, 6, 0xC0, 0x80}},
    {"BEEP 2ND", {keyCmd(0x38)}, keyCmd(0x37), {kStatus}, Check{0, 6, 0xC0, 0}},
    {"BEEP ALL", {}, keyCmd(0x38), {kStatus}, Check{0, 6, 0xC0, 0x40}},
    {"NAVI VOICE on", {}, keyCmd(0x42), {kStatus}, Check{0, 9, 0x40, 0x40}},
    {"NAVI VOICE off", {keyCmd(0x42)}, keyCmd(0x43), {kStatus}, Check{0, 9, 0x40, 0}},
    {"step down", {}, keyCmd(0x06), {kStatus, kName}, Check{0, 5, 0xFF, 79}},
    {"step up", {}, keyCmd(0x05), {kStatus, kName}, Check{0, 5, 0xFF, 81}},
    {"seek up", {}, keyCmd(0x03), {kStatus, kName}, Check{0, 0, 0x40, 0x40}},
    {"seek down", {}, keyCmd(0x04), {kStatus, kName}, Check{0, 0, 0x40, 0x40}},
    {"RDS poll", {}, keyCmd(0x2B), {kName, kStatus}, Check{0, 1, 0xFF, 0}},
    {"picture over video", {}, keyCmd(0x40), {}, std::nullopt},
    {"picture back", {}, keyCmd(0x41), {}, std::nullopt},
    {"MP3 pause", {}, hex("71 06 01 00 3C B4"), {}, std::nullopt},
    {"MP3 play", {}, hex("71 06 01 00 3E B6"), {}, std::nullopt},
    {"preset recall", {}, preset(0x61, 2), {kStatus, kName}, Check{0, 4, 0x07, 2}},
    {"preset store", {keyCmd(0x05)}, preset(0x63, 4), {kStatus}, Check{0, 4, 0x07, 4}},
    {"preset list", {}, preset(0x62, 0), {kList}, Check{0, 0, 0x07, 0}},
    {"preset list other band", {}, preset(0x62, 3), {kList}, Check{0, 0, 0x07, 0}},
    {"preset name", {}, preset(0x67, 0x03), {kName}, Check{0, 1, 0xFF, 3}},
    {"preset name beyond 6", {}, preset(0x67, 0x07), {}, std::nullopt},
    {"area USA", {}, preset(0x66, 0x1C), {kStatus, kName}, Check{0, 10, 0x80, 0x80}},
    {"area Europe", {preset(0x66, 0x1C)}, preset(0x66, 0x0C), {kStatus, kName}, Check{0, 10, 0x80, 0}},
    {"disc play", {}, hex("76 04 04 7E"), {}, std::nullopt},
    {"disc next", {}, hex("76 04 14 8E"), {}, std::nullopt},
    {"never sent 0x00060000",
     {},
     buildCommandFrame(0, 6, 1, std::vector<uint8_t>{2, 3, 4, 5, 6, 7, 8}),
     {},
     std::nullopt},
    {"SOURCE_OFF", {}, hex("71 06 01 00 2D A5"), {}, std::nullopt},
};

// ModelFixture already brings the GoogleTest base class, so the parameter is added through the
// interface class; TestWithParam would bring that base in a second time.
class Answers : public ModelFixture, public ::testing::WithParamInterface<AnswerCase> {};

// GoogleTest builds a new fixture for each row, so settings changed by one case do not reach the
// next. No time is advanced, hence frames that need a delay do not show up here.
TEST_P(Answers, AnswerAtOnce) {
  const AnswerCase& c = GetParam();
  start();
  for (const Bytes& before : c.before) command(before);
  // Drops the frames of the start and of the preparing commands, so that the count below is the
  // answer to the tested command alone.
  sent.clear();
  command(c.command);
  // Has to stop the test on a difference, because the loop and the check index `sent` by the size
  // of the expected answer. Surplus frames fail here as well.
  ASSERT_EQ(sent.size(), c.answer.size()) << c.name;
  for (size_t i = 0; i < c.answer.size(); ++i) {
    EXPECT_EQ(sent[i].group, c.answer[i].group) << c.name << " frame " << i;
    EXPECT_EQ(sent[i].sub, c.answer[i].sub) << c.name << " frame " << i;
  }
  // `frame` is not tested against the number of frames, so a row must keep it below the length of
  // its own `answer`.
  if (c.check) {
    const Bytes& data = sent[c.check->frame].data;
    ASSERT_LT(c.check->byte, data.size());
    EXPECT_EQ(data[c.check->byte] & c.check->mask, c.check->value) << c.name;
  }
}

// Replaces whatever is not a letter or digit, as GoogleTest allows no blanks in names: "TA volume"
// becomes TA_volume. Names must still differ after this, so two rows may not differ in punctuation
// alone. The cast is needed because isalnum is undefined for negative char values.
std::string caseName(const ::testing::TestParamInfo<AnswerCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// A new row in the table becomes a test of its own without further changes, listed for example as
// Commands/Answers.AnswerAtOnce/TA_volume.
INSTANTIATE_TEST_SUITE_P(Commands, Answers, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace zel::mcu::testing
