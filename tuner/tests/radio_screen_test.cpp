// What a paint of the radio screen shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_radio_host.h"
#include "layout.h"

namespace {

// Feeds link records to a real CRadio on a fake host, then looks through the paint operations of a
// composed frame. Tests find text by its exact rectangle and pictures by their id.
class ScreenTest : public ::testing::Test {
 protected:
  void deliver(const LinkMessage& record) { radio.OnLinkRecord(record); }
  // FM1 on 95.5 MHz (channel 80) with its preset list and its volume.
  void showFm(StatusBytes status = StatusBytes(), uint8_t rdsBits = 0) {
    // The first payload byte holds the sound preset bits and the second the volume, so this gives
    // CLASSIC and 20.
    deliver(ForwardedFrame(0, 1, {0x40, 20}));
    // Writes channel 80 into the status passed in, replacing whatever channel the caller had set
    // there.
    deliver(status.set(9, 80).frame());
    // The band of the list is taken from the high four bits of d[4] of the same status, so that
    // list and status agree on the band.
    deliver(PresetListFrame(status.d[4] >> 4, {13, 80, 110, 0, 0, 0}, rdsBits));
  }
  // Composing is not a pure read: it can switch the display mode, so two paints in a row may
  // differ.
  std::vector<PaintOp> paint() { return radio.ComposeFrame(); }
  // The text drawn in a place; none when nothing is drawn there.
  static std::optional<std::string> textAt(const std::vector<PaintOp>& ops, art::Rect place) {
    // The first match wins. Text drawn as "" comes back as an empty string, which differs from
    // nullopt, and the tests rely on that difference.
    for (const auto& op : ops)
      if (op.kind == PaintOp::TEXT && op.rect == place) return op.text;
    return std::nullopt;
  }
  static const PaintOp* pictureOf(const std::vector<PaintOp>& ops, int id) {
    auto it = std::find_if(ops.begin(), ops.end(),
                           [&](const PaintOp& op) { return op.kind == PaintOp::PICTURE && op.picture == id; });
    // Points into the caller's vector, so the vector must outlive the pointer.
    return it == ops.end() ? nullptr : &*it;
  }
  bool paintShows(int id) {
    // Kept in a local so that the pointer is compared with null while its vector still exists.
    const auto ops = paint();
    return pictureOf(ops, id) != nullptr;
  }
  FakeRadioHost host;
  // Declared after host because it is built on it: host is constructed first and destroyed last.
  CRadio radio{host};
};

// A status alone is not enough. Without the preset list the background is still drawn first, but
// band name, frequency and presets stay out.
TEST_F(ScreenTest, NothingOfTheTunerShowsBeforeStatusAndPresetList) {
  deliver(StatusBytes().set(9, 80).frame());
  const auto ops = paint();
  EXPECT_EQ(ops.front().picture, tuner::IDB_RADIO_BG);
  EXPECT_FALSE(textAt(ops, tuner::kBandNameRect));
  EXPECT_FALSE(textAt(ops, tuner::kFrequencyRect));
  EXPECT_FALSE(textAt(ops, tuner::kPresetTextRects[0]));
}

TEST_F(ScreenTest, BandFrequencyUnitAndPresetFrequencies) {
  showFm();
  const auto ops = paint();
  EXPECT_EQ(textAt(ops, tuner::kBandNameRect), "FM1");
  EXPECT_EQ(textAt(ops, tuner::kFrequencyRect), "95.50");
  EXPECT_EQ(textAt(ops, tuner::kFrequencyUnitRect), "MHz");
  // Preset channels use the FM formula: 13 gives 87.50 + 1.3 = 88.80, and 110 gives 98.50.
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[0]), "88.80");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[2]), "98.50");
  EXPECT_EQ(textAt(ops, tuner::kVolumeNumberRect), "20");
  EXPECT_EQ(textAt(ops, tuner::kSoundPresetRect), "CLASSIC");
  EXPECT_EQ(pictureOf(ops, tuner::IDB_PRESET_LIGHT), nullptr) << "no current preset";
}

TEST_F(ScreenTest, TheCurrentPresetIsLit) {
  showFm(StatusBytes().band(0, 2));
  const auto ops = paint();
  const PaintOp* light = pictureOf(ops, tuner::IDB_PRESET_LIGHT);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->x, 172);
  EXPECT_EQ(light->y, 187);
}

struct VolumeCase {
  int volume;
  bool muted;
  int rows;
};

class VolumeBar : public ScreenTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeBar, HeightFollowsTheVolume) {
  const VolumeCase& c = GetParam();
  deliver(ForwardedFrame(0, 1, {0x80, static_cast<uint8_t>(c.volume)}));
  // Bit 0x01 of byte 4 mutes. No preset list is sent, so the volume display must not wait for one.
  deliver(StatusBytes().set(4, c.muted ? 0x01 : 0x00).frame());
  const auto ops = paint();
  const PaintOp* bar = pictureOf(ops, tuner::IDB_VOLUME_GRADIENT);
  if (c.rows == 0) {
    EXPECT_EQ(bar, nullptr);
  } else {
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rows, c.rows);
    // The bar grows upwards from a fixed bottom edge at 126: with 27 rows its top is at 99.
    EXPECT_EQ(bar->y + bar->rows, 126);
    EXPECT_EQ(bar->x, 440);
  }
  // The number is drawn even when there is no bar, so a muted 30 still reads "30".
  EXPECT_EQ(textAt(ops, tuner::kVolumeNumberRect), std::to_string(c.volume));
}

// The rows fit volume * 69 / 50, cut to a whole number and capped at 69: 20 gives 27.6, so 27, and
// 60 gives the same 69 as 50.
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeBar,
                         ::testing::Values(VolumeCase{50, false, 69}, VolumeCase{60, false, 69},
                                           VolumeCase{20, false, 27}, VolumeCase{1, false, 1}, VolumeCase{0, false, 0},
                                           VolumeCase{30, true, 0}));

// Bit 0x80 is also set in the CLASSIC, ROCK and POP cases, so FLAT must be tested after 0x40, 0x20
// and 0x10. With no bit set an empty text is still drawn.
TEST_F(ScreenTest, SoundPresetTextTakesTheFirstBitInItsOrder) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0x00, ""}, {0xC0, "CLASSIC"}, {0xA0, "ROCK"}, {0x90, "POP"}, {0x80, "FLAT"}};
  for (auto [eq, expected] : cases) {
    deliver(ForwardedFrame(0, 1, {eq, 10}));
    EXPECT_EQ(textAt(paint(), tuner::kSoundPresetRect), expected) << int(eq);
  }
}

TEST_F(ScreenTest, AnnouncementsTakeTheMainLine) {
  showFm(StatusBytes().set(7, 0x80));
  EXPECT_EQ(textAt(paint(), tuner::kMainLineRect), "TRAFFIC");
  // Byte 12 bit 0x80 on top of the traffic bit changes the text, so it has to take precedence over
  // TRAFFIC.
  deliver(StatusBytes().set(7, 0x80).set(12, 0x80).frame());
  EXPECT_EQ(textAt(paint(), tuner::kMainLineRect), "EON TA");
  // An alarm in PTY mode: the European table has no name for 31, the line says ALARM.
  deliver(StatusBytes().set(5, 0x01).set(7, 0x80 | 31).set(11, 31).frame());
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 2);
  EXPECT_EQ(textAt(paint(), tuner::kMainLineRect), "ALARM");
  // The same type 31 without bit 0x80 in byte 7 is no alarm, and the line falls back to the empty
  // table name.
  deliver(StatusBytes().set(5, 0x01).set(7, 31).set(11, 31).frame());
  EXPECT_EQ(textAt(paint(), tuner::kMainLineRect), "");
}

TEST_F(ScreenTest, ASeekOnFmShowsSearchInEveryModeButTheProgrammeType) {
  showFm(StatusBytes().set(4, 0x40));
  for (int mode : {0, 1, 3}) {
    // Set again before each paint, since a paint may change the mode.
    radio.m_rds.m_nDisplayMode = mode;
    EXPECT_EQ(textAt(paint(), tuner::kMainLineRect), "SEARCH") << mode;
  }
  radio.m_rds.m_nDisplayMode = 2;
  // Holds for any other text and also when nothing is drawn on the line.
  EXPECT_NE(textAt(paint(), tuner::kMainLineRect), "SEARCH");
}

TEST_F(ScreenTest, PaintingLeavesModesItCannotShow) {
  deliver(ForwardedFrame(0, 4, {0x08}));
  showFm(StatusBytes().band(3));
  radio.m_rds.m_nDisplayMode = 3;
  // The records above may have asked for repaints, so the count starts afresh for the paint under
  // test.
  host.invalidations = 0;
  paint();
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 0);
  // A paint that switches the mode asks for one more paint to draw the new mode.
  EXPECT_EQ(host.invalidations, 1);
  // Mode 2 takes two switches to leave on this band: the first paint goes to 3, the second goes to
  // 0 and draws no unit, and the third draws the frequency. Channel 80 gives 522 + 80 * 9 = 1242.
  radio.m_rds.m_nDisplayMode = 2;
  paint();
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 3);
  EXPECT_EQ(textAt(paint(), tuner::kFrequencyUnitRect), std::nullopt) << "this paint switched again";
  EXPECT_EQ(textAt(paint(), tuner::kFrequencyRect), "1242");
}

// The trailing spaces go and the ampersand is doubled, the form in which Win32 DrawText shows a
// single one. PTY table names already hold "&&", so doubling them again would show two.
TEST_F(ScreenTest, StationNamesShowTheirAmpersandsWithoutPaddingPtyNamesAsWritten) {
  showFm(StatusBytes().set(10, 0x02), 0x80);
  deliver(ServiceNameFrame(0, 1, "R&B     "));
  // Slot 0 is the tuned station and slots 1 to 6 are the presets. The preset buttons show names
  // once slot 0 has arrived too.
  deliver(ServiceNameFrame(0, 0, "R&B     "));
  auto ops = paint();
  EXPECT_EQ(textAt(ops, tuner::kMainLineRect), "R&&B");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[0]), "R&&B");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[1]), "95.50") << "no name for preset 2";
  // A North American unit's PTY page 3 on the preset buttons.
  FakeRadioHost otherHost;
  // A second radio is needed because the first has already settled on the European names, and that
  // choice is made once.
  CRadio american(otherHost);
  american.OnLinkRecord(StatusBytes().set(14, 0x80).set(13, 3).frame());
  american.OnLinkRecord(PresetListFrame(0, {0, 0, 0, 0, 0, 0}));
  ops = american.ComposeFrame();
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[1]), "R_&&_B");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[5]), "");
}

TEST_F(ScreenTest, PresetNamesWaitForAllNames) {
  // 0xC0 marks presets 1 and 2 as having names, the highest bit standing for preset 1. Preset 3
  // has no bit, so it keeps its frequency and is not waited for.
  showFm(StatusBytes(), 0xC0);
  deliver(ServiceNameFrame(0, 1, "CLASSIC"));
  EXPECT_EQ(textAt(paint(), tuner::kPresetTextRects[0]), "88.80");
  deliver(ServiceNameFrame(0, 2, "RADIO 1"));
  deliver(ServiceNameFrame(0, 0, "RADIO 1"));
  const auto ops = paint();
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[0]), "CLASSIC");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[1]), "RADIO 1");
  EXPECT_EQ(textAt(ops, tuner::kPresetTextRects[2]), "98.50");
}

struct ClockCase {
  bool is24;
  int hour;
  int minute;
  const char* time;
  // nullopt means that nothing is drawn there, as in 24-hour mode, which is not the same as an
  // empty text.
  std::optional<std::string> amPm;
};

class ClockDisplay : public ScreenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockDisplay, ShowsTheLocalTime) {
  const ClockCase& c = GetParam();
  radio.m_controls.m_b24Hour = c.is24;
  host.now.wHour = static_cast<WORD>(c.hour);
  host.now.wMinute = static_cast<WORD>(c.minute);
  // Mode 1 is the clock. No tuner record is delivered, so the clock must show without status or
  // preset list.
  radio.m_rds.m_nDisplayMode = 1;
  const auto ops = paint();
  EXPECT_EQ(textAt(ops, tuner::kClockTimeRect), c.time);
  EXPECT_EQ(textAt(ops, tuner::kClockAmPmRect), c.amPm);
  // The date comes from the fake host's preset time, of which this test changes just the hour and
  // minute.
  EXPECT_EQ(textAt(ops, tuner::kClockDateRect), "2026.12.18");
}

// The cases sit on the edges of the 12-hour clock: hour 0 is 12 AM, hour 12 is 12 PM, and 13
// becomes 01 with its leading zero.
INSTANTIATE_TEST_SUITE_P(
    Hours, ClockDisplay,
    ::testing::Values(ClockCase{false, 0, 5, "12:05", "AM"}, ClockCase{false, 12, 0, "12:00", "PM"},
                      ClockCase{false, 13, 7, "01:07", "PM"}, ClockCase{false, 11, 59, "11:59", "AM"},
                      ClockCase{true, 9, 5, "09:05", std::nullopt}, ClockCase{true, 23, 10, "23:10", std::nullopt}));

TEST_F(ScreenTest, TheDualZoneIndicatorWaitsForTheIdentificationText) {
  showFm(StatusBytes().set(14, 0x30));
  EXPECT_FALSE(paintShows(217));
  std::vector<uint8_t> text{'S', 'I', 'M', 'H', 'U', '2', '0', 0};
  deliver(ForwardedFrame(1, 3, text));
  EXPECT_TRUE(paintShows(217)) << "D-DZ";
  // The last character before the closing zero picks the picture: '0' gives 217 and '1' gives 216,
  // with the status unchanged. A later text must therefore replace the earlier one.
  text[6] = '1';
  deliver(ForwardedFrame(1, 3, text));
  EXPECT_TRUE(paintShows(216)) << "DZ";
}

TEST_F(ScreenTest, IndicatorsAndMediaIconsFollowTheStatus) {
  // Byte 5 is 0x08 | 0x01, without the AF bit 0x04, which is why picture 207 must be absent.
  showFm(StatusBytes().set(5, 0x09).set(6, 0x80).set(7, 0x60).set(10, 0x08).set(12, 0x02).set(13, 0x80));
  const auto ops = paint();
  for (int id : {210, 209, 208, 206, 211, 214, 215, 219}) EXPECT_NE(pictureOf(ops, id), nullptr) << id;
  EXPECT_EQ(pictureOf(ops, 207), nullptr) << "AF is off";
}

// Seek bit 0x40 with 0x10 and byte 10 bit 0x04 lets byte 12 bit 0x08 choose between LOCAL and DX.
// With 0x02 in place of 0x10 the text is LOCAL without those bits. When byte 4 is zero the other
// two bytes have no effect and the text is empty.
TEST_F(ScreenTest, TuningModeText) {
  struct Case {
    uint8_t b4, b10, b12;
    const char* text;
  } cases[] = {{0x20, 0, 0, "MANUAL"},
               {0x50, 0x04, 0x08, "LOCAL"},
               {0x50, 0x04, 0x00, "DX"},
               {0x42, 0x00, 0x00, "LOCAL"},
               {0x00, 0x04, 0x08, ""}};
  for (const Case& c : cases) {
    deliver(StatusBytes().set(4, c.b4).set(10, c.b10).set(12, c.b12).frame());
    EXPECT_EQ(textAt(paint(), tuner::kTuningModeRect), c.text) << int(c.b4);
  }
}

}  // namespace
