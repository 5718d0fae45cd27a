// Start-up and close, the frame check and the decoding into the tuner mirror.
#include <gtest/gtest.h>

#include "fake_radio_host.h"
#include "linkmsg/osd_items.h"

namespace {

using Sent = FakeRadioHost::Sent;

// Leaves Start to the tests, so that no start-up commands mix with those a frame causes.
class RadioTest : public ::testing::Test {
 protected:
  void deliver(const LinkMessage& record) { radio.OnLinkRecord(record); }
  FakeRadioHost host;
  CRadio radio{host};
};

// Compares the whole command list and the whole timer map, so an extra command or timer fails as
// well as a missing one. The CRIDEVU window is there to receive UM_CLOSEOSD, which must go by
// Send, not Post.
TEST_F(RadioTest, StartSendsTheStartUpCommandsInOrderAndRunsThePolls) {
  host.classes["CRIDEVU"] = reinterpret_cast<HWND>(0x77);
  radio.Start();
  const std::vector<Sent> expected{{LINK_CMD_INFO_QUERY, 0, -1},  {LINK_CMD_APP_OPEN, 0, -1},  {LINK_CMD_AUDIO, 15, -1},
                                   {LINK_CMD_AUDIO_QUERY, 0, -1}, {LINK_CMD_SOURCE_ON, 0, -1}, {LINK_CMD_CLOCK, 0, -1}};
  EXPECT_EQ(host.sent(), expected);
  for (const auto& c : host.commands) EXPECT_EQ(c.sender, 4);
  EXPECT_EQ(host.registrations, 1);
  EXPECT_EQ(host.timers, (std::map<UINT, UINT>{{203, 800}, {208, 500}, {210, 500}, {211, 500}}));
  ASSERT_EQ(host.sends.size(), 1u);
  EXPECT_EQ(host.sends[0].message, UM_CLOSEOSD);
  EXPECT_EQ(host.destroys, 0);
}

// Four failures of one queue and two of the other give six lines, as the same text is logged for
// both. Success comes on the fifth and third attempt, and the radio stays open.
TEST_F(RadioTest, AQueueThatOpensAtALaterAttemptDoesNotCloseTheRadio) {
  host.commandOpenFailures = 4;
  host.ownOpenFailures = 2;
  radio.Start();
  EXPECT_EQ(host.destroys, 0);
  EXPECT_EQ(std::count(host.debug.begin(), host.debug.end(), "[ZEL_RADIO] OnCreate : create command queue fail\r\n"),
            6);
}

// Five attempts are the limit: a sixth would have succeeded. Each failure logs one line, but the
// radio destroys itself only once.
TEST_F(RadioTest, AQueueThatNeverOpensClosesTheRadioOnce) {
  host.ownOpenFailures = 5;
  radio.Start();
  EXPECT_EQ(host.destroys, 1);
  EXPECT_EQ(host.debug.size(), 5u);
}

// Three live answers mean three log lines and four unregistrations, the last one finding the
// reader gone. The ten pauses of 50 ms are made in full even so. The true handed to the
// unregistrations matches m_bUserClose.
TEST_F(RadioTest, CloseUnregistersUntilTheReaderEndsWithTenChecks) {
  radio.m_tuner.m_bUserClose = true;
  host.readerAliveChecks = 3;
  radio.Close();
  EXPECT_TRUE(host.commandQueueClosed);
  EXPECT_EQ(host.unregistrations, std::vector<bool>(4, true));
  EXPECT_EQ(std::count(host.debug.begin(), host.debug.end(), "[RADIO] response queue still active \r\n"), 3);
  EXPECT_EQ(host.pauses, std::vector<DWORD>(10, 50));
  EXPECT_EQ(host.endCode, -1);
}

// The timer is not stopped when the answer arrives but by its own next tick, which then sends
// nothing. Timer 208 has had no answer and keeps running.
TEST_F(RadioTest, PollsStopOnTheTickAfterTheirAnswer) {
  radio.Start();
  host.clear();
  radio.OnTimer(210);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 15, -1}}));
  deliver(ForwardedFrame(0, 4, {0x18}));
  host.clear();
  radio.OnTimer(210);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.timers.count(210), 0u);
  EXPECT_EQ(host.timers.count(208), 1u);
}

struct RejectCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// RadioTest is already a Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in Test a second time.
class FrameCheck : public RadioTest, public ::testing::WithParamInterface<RejectCase> {};

// In WrongType the sum B4 is right for the leading 18, so only the type can be the reason for the
// rejection.
TEST_P(FrameCheck, RejectedFramesChangeNothing) {
  LinkMessage record{};
  const auto& bytes = GetParam().bytes;
  std::copy(bytes.begin(), bytes.end(), record.data);
  record.length = LINK_FRAME_LENGTH;
  deliver(record);
  EXPECT_FALSE(radio.m_tuner.m_bAudioReceived);
  EXPECT_FALSE(radio.m_tuner.m_bStatusSeen);
  EXPECT_EQ(host.invalidations, 0);
  EXPECT_TRUE(host.commands.empty());
}

// An audio status 17 0A 00 01 80 14 ... with its checksum, spoilt one way each.
INSTANTIATE_TEST_SUITE_P(Spoilt, FrameCheck,
                         ::testing::Values(RejectCase{"WrongType", {0x18, 0x07, 0x00, 0x01, 0x80, 0x14, 0xB4}},
                                           RejectCase{"WrongChecksum", {0x17, 0x07, 0x00, 0x01, 0x80, 0x14, 0xB5}},
                                           RejectCase{"LengthZero", {0x17, 0x00, 0x00, 0x01, 0x80, 0x14, 0xB3}},
                                           RejectCase{"LengthOne", {0x17, 0x01, 0x00, 0x01}},
                                           RejectCase{"Length51", {0x17, 0x33, 0x00, 0x01, 0x80, 0x14}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fifty is the largest length accepted, since 51 is among the rejected cases. The checksum then
// sits in byte 49 and covers bytes 0 to 48. A record length of 52 must not spoil the check.
TEST_F(RadioTest, AFrameWithALengthOfFiftyIsChecked) {
  std::vector<uint8_t> frame(50, 0);
  frame[0] = 0x17, frame[1] = 50, frame[2] = 0, frame[3] = 1, frame[4] = 0x40, frame[5] = 7;
  unsigned sum = 0;
  for (int i = 0; i < 49; ++i) sum += frame[static_cast<size_t>(i)];
  frame[49] = static_cast<uint8_t>(sum);
  LinkMessage record{};
  std::copy(frame.begin(), frame.end(), record.data);
  record.length = 52;  // cut to the 50 of a frame
  deliver(record);
  EXPECT_TRUE(radio.m_tuner.m_bAudioReceived);
  EXPECT_EQ(radio.m_tuner.m_strVolume, "7");
}

// The status before it leaves the preset list missing, a state in which an audio frame causes a
// list request; this frame must not.
TEST_F(RadioTest, SourceReportFramesCauseNoRequestAndNoRedraw) {
  deliver(StatusBytes().band(0).frame());
  host.clear();
  deliver(ForwardedFrame(0, 0, {0x40, 0}));
  EXPECT_EQ(host.invalidations, 0);
  EXPECT_TRUE(host.commands.empty());
}

// The first status may differ from the starting band 0 without counting as a change. On the real
// change the very frame that reports band 3 leaves the status invalid. The audio frame at the end
// asks for the list again because none has come.
TEST_F(RadioTest, TheFirstStatusIsNoBandChangeALaterOneWithAnotherBandIs) {
  deliver(StatusBytes().band(1).set(9, 80).frame());
  EXPECT_TRUE(radio.m_tuner.m_bStatusValid);
  EXPECT_EQ(radio.m_tuner.m_nLastBand, 1);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 5, 1}}));
  deliver(PresetListFrame(1, {0, 10, 20, 30, 40, 50}));
  EXPECT_TRUE(radio.m_tuner.m_bPresetListValid);
  // Channel 10 is 87.5 + 10 * 0.1.
  EXPECT_DOUBLE_EQ(radio.m_tuner.m_adPresetFreq[1], 88.5);
  host.clear();
  deliver(StatusBytes().band(3).set(9, 10).frame());
  EXPECT_FALSE(radio.m_tuner.m_bStatusValid);
  EXPECT_FALSE(radio.m_tuner.m_bPresetListValid);
  EXPECT_EQ(radio.m_tuner.m_nLastBand, 3);
  // The step after the decoding already asks for the new band's list.
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 5, 3}}));
  host.clear();
  deliver(ForwardedFrame(0, 1, {0x80, 20}));
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 5, 3}}));
}

// Band 7 is reported in the debug output while band 4 stays in force for name and frequency; the
// list for band 6 does not change the band either.
TEST_F(RadioTest, ABandAboveFiveKeepsThePreviousBand) {
  deliver(ForwardedFrame(0, 4, {0x0C}));
  deliver(StatusBytes().band(4).set(9, 10).frame());
  deliver(StatusBytes().band(7).set(9, 10).frame());
  EXPECT_EQ(radio.m_tuner.m_nBand, 4);
  EXPECT_EQ(radio.m_tuner.m_strBandName, "MW2");
  EXPECT_DOUBLE_EQ(radio.m_tuner.m_dFreq, 612);
  EXPECT_EQ(host.debug.back(), "[RADIO] band 7 does not exist, band 4 kept\r\n");
  deliver(PresetListFrame(6, {0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(radio.m_tuner.m_nBand, 4);
}

TEST_F(RadioTest, StatusFlagsFillTheMirror) {
  // 0x63 sets bits 6, 5, 1 and 0 of byte 4, and 0x20 sets bit 5 of byte 7: five bits for the five
  // flags. Channel 100 is 87.5 + 100 * 0.1.
  deliver(StatusBytes().set(4, 0x63).set(7, 0x20).band(2, 3).set(9, 100).frame());
  const TunerMirror& t = radio.m_tuner;
  EXPECT_TRUE(t.m_bSeeking);
  EXPECT_TRUE(t.m_bManual);
  EXPECT_TRUE(t.m_bLocal);
  EXPECT_TRUE(t.m_bMute);
  EXPECT_TRUE(t.m_bStereo);
  EXPECT_EQ(t.m_nCurPreset, 3);
  EXPECT_EQ(t.m_strBandName, "FM3");
  EXPECT_DOUBLE_EQ(t.m_dFreq, 97.5);
}

// 0x84 is bits 7 and 2, presets 1 and 6 in the order of presetBit; a half step lifts their channel
// 0 from 87.5 to 87.55. The array counts from 0, so these are entries 0 and 5.
TEST_F(RadioTest, HalfStepBitsOfThePresetListGoTopBitFirst) {
  deliver(PresetListFrame(0, {0, 0, 0, 0, 0, 0}, 0, 0x84));
  EXPECT_DOUBLE_EQ(radio.m_tuner.m_adPresetFreq[0], 87.55);
  EXPECT_DOUBLE_EQ(radio.m_tuner.m_adPresetFreq[1], 87.5);
  EXPECT_DOUBLE_EQ(radio.m_tuner.m_adPresetFreq[5], 87.55);
}

// The hour sits below the 0x80 flag, and the year comes low byte first: 0x07EA is 2026. The day of
// the week is left at 0.
TEST_F(RadioTest, APlainClockFrameSetsTheClock) {
  deliver(ForwardedFrame(0, 5, {0x80 | 13, 7, 30, 18, 12, 0xEA, 0x07}));
  ASSERT_EQ(host.clockSet.size(), 1u);
  const SYSTEMTIME& t = host.clockSet[0];
  EXPECT_EQ(t.wHour, 13);
  EXPECT_EQ(t.wMinute, 7);
  EXPECT_EQ(t.wSecond, 30);
  EXPECT_EQ(t.wDay, 18);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wYear, 2026);
  EXPECT_EQ(t.wDayOfWeek, 0);
}

// Here the hour byte carries 0x40 instead of 0x80, and the clock must not be touched.
TEST_F(RadioTest, AClockFrameWithAJulianDayLeavesTheClock) {
  deliver(ForwardedFrame(0, 5, {0x40 | 13, 7, 30, 0, 0, 0xEB, 0x4C}));
  EXPECT_TRUE(host.clockSet.empty());
}

// Positions count from 0: "SIMHU21" has its last "1" at 6, and "1" is the text for which
// ComposeFrame picks kDz.
TEST_F(RadioTest, IdentificationTextKeepsTheCharacterAtPositionSix) {
  std::vector<uint8_t> text(32, 0);
  const std::string serial = "SIMHU21";
  std::copy(serial.begin(), serial.end(), text.begin());
  deliver(ForwardedFrame(1, 3, text));
  EXPECT_TRUE(radio.m_tuner.m_bTextReceived);
  EXPECT_EQ(radio.m_tuner.m_strTunerText, "1");
  EXPECT_EQ(host.debug.back(), "---------------------------\n1\n---------------------------\n");
  // A text of six characters has the appended blank there.
  deliver(ForwardedFrame(1, 3, std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F', 0}));
  EXPECT_EQ(radio.m_tuner.m_strTunerText, " ");
}

TEST_F(RadioTest, LongWaveAndKeyFrames) {
  deliver(ForwardedFrame(1, 4, {1}));
  EXPECT_TRUE(radio.m_tuner.m_bLwAvail);
  deliver(ForwardedFrame(1, 4, {0}));
  EXPECT_FALSE(radio.m_tuner.m_bLwAvail);
  // The key code is not acted on at once but goes out through PostKeyToSelf.
  deliver(ForwardedFrame(2, 0, {195}));
  EXPECT_EQ(host.keys, std::vector<int>{195});
}

struct TimeSystemCase {
  const char* name;
  std::optional<std::vector<uint8_t>> content;
  bool is24;
};

class TimeSystemFile : public ::testing::TestWithParam<TimeSystemCase> {};

// The file has to be in the fake before Start, after which the hour format is checked.
TEST_P(TimeSystemFile, SetsTheHourFormat) {
  FakeRadioHost host;
  if (GetParam().content) host.files[TIME_SYSTEM_PATH] = *GetParam().content;
  CRadio radio(host);
  radio.Start();
  EXPECT_EQ(radio.m_controls.m_b24Hour, GetParam().is24);
}

// The 24-hour clock needs a "1" followed by a zero byte, with or without two more zeros; a
// missing, empty, odd-sized or 64-byte file leaves the 12-hour clock.
INSTANTIATE_TEST_SUITE_P(Contents, TimeSystemFile,
                         ::testing::Values(TimeSystemCase{"Missing", std::nullopt, false},
                                           TimeSystemCase{"Zero", std::vector<uint8_t>{'0', 0}, false},
                                           TimeSystemCase{"One", std::vector<uint8_t>{'1', 0}, true},
                                           TimeSystemCase{"OneTerminated", std::vector<uint8_t>{'1', 0, 0, 0}, true},
                                           TimeSystemCase{"ZeroTerminated", std::vector<uint8_t>{'0', 0, 0, 0}, false},
                                           TimeSystemCase{"Empty", std::vector<uint8_t>{}, false},
                                           TimeSystemCase{"OddSize", std::vector<uint8_t>{'1', 0, '1'}, false},
                                           TimeSystemCase{"TooLong", std::vector<uint8_t>(64, '1'), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
