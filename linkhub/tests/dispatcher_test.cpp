/*
 * Feeds frames to the dispatcher and checks what it shows, stores, copies to the home shell and
 * forwards. The return value is 1 when the frame should go on to the current application and 0
 * when it stops here. Most display tests first send a frame that sets the baseline, clear the
 * recorded requests and then send a changed frame, because changes are judged against the mirror.
 * The current source, the window in front and the two-second start-up grace decide which changes
 * become visible.
 */
#include "hub_fixture.h"

namespace {

class Dispatch : public HubTest {
 protected:
  // Starts with the shell registered and in front, and forgets display requests made on the way
  // there.
  void SetUp() override {
    shell = registerShell();
    env.setForeground("ZEV_OZUZMENU");
    env.osd.clear();
  }

 public:
  // Nine data bytes: preset first, volume second, second volume eighth, and last the byte with
  // loudness in 0x08 and subwoofer in 0x04. The builders are public because the parameter tables
  // outside the class call them.
  static std::vector<uint8_t> Audio(int preset, int volume, int loudByte = 0, int volume2 = 0) {
    return Frame(0, 1, Bytes({preset, volume, 0, 0, 5, 5, 25, volume2, loudByte}));
  }
  // Tuner status with the given data bytes set (14 bytes, d0..d13).
  static std::vector<uint8_t> Tuner(std::initializer_list<std::pair<int, int>> set) {
    // Bytes not named stay zero, so Tuner({}) is the status with nothing set, which the tests use
    // as a baseline.
    std::vector<uint8_t> data(14, 0);
    for (auto [k, v] : set) data[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
    return Frame(1, 0, data);
  }
  static std::vector<uint8_t> Source(int mask) { return Frame(0, 0, Bytes({mask, 0})); }
  static std::vector<uint8_t> Key(int code) { return Frame(2, 0, Bytes({code})); }

 protected:
  std::vector<LinkMessage> shellRecords() const { return env.recordsOf("ZEV_OZUZMENU_MQUEUENAME"); }

  HWND shell = nullptr;
};

TEST_F(Dispatch, RefusesWhatIsNotAFrame) {
  const auto key = Key(0x21);
  std::vector<uint8_t> noStart = key;
  noStart[0] = 0xAB;
  // The start byte is right here, but 51 bytes are one more than the largest frame.
  std::vector<uint8_t> longFrame(51, 0);
  longFrame[0] = 0xAA;
  LinkMessage m{};
  EXPECT_EQ(dispatcher.dispatch(nullptr, 8, m), 0);
  EXPECT_EQ(dispatcher.dispatch(key.data(), -1, m), 0);
  EXPECT_EQ(dispatch(noStart), 0);
  EXPECT_EQ(dispatch(longFrame), 0);
  EXPECT_TRUE(env.posted.empty());
  EXPECT_TRUE(shellRecords().empty());
}

// The message always has length 50 here, whatever the frame's size. Its data is the frame without
// the start byte, so frame byte 1 lands in data[0], and the rest behind the frame must read zero.
TEST_F(Dispatch, CopiesOnlyTheFramesOwnBytes) {
  env.setForeground("ZEL_RADIO");
  const auto key = Key(0x21);
  LinkMessage m;
  EXPECT_EQ(dispatch(key, &m), 1);
  EXPECT_EQ(m.length, 50);
  for (size_t i = 0; i < LINK_DATA_SIZE; ++i) EXPECT_EQ(m.data[i], i + 1 < key.size() ? key[i + 1] : 0) << i;
}

// After the baseline of 20, the value 50 is shown on both frames although the second brings no
// change. The value 30 is shown once, and its repetition is silent.
TEST_F(Dispatch, VolumeAtTheLimitsIsShownEveryTime) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x40);
  dispatch(Audio(0x80, 20));  // baseline
  env.osd.clear();
  dispatch(Audio(0x80, 50));
  dispatch(Audio(0x80, 50));
  dispatch(Audio(0x80, 30));
  dispatch(Audio(0x80, 30));
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Show(OSD_VOLUME, 50), Show(OSD_VOLUME, 50), Show(OSD_VOLUME, 30)}));
  EXPECT_TRUE(dispatcher.flags().volumeShown);
}

// Suppressed items must still reach the mirror and the frames must still be forwarded. Otherwise
// enabling the display later would bring up changes that are long past.
TEST_F(Dispatch, NothingShownBeforeTheOsdIsEnabled) {
  registry.setCurrentSource(0x40);
  dispatch(Audio(0x80, 20));
  EXPECT_EQ(dispatch(Audio(0x40, 20)), 1);
  EXPECT_EQ(dispatch(Audio(0x40, 21)), 1);
  EXPECT_EQ(dispatch(Audio(0x40, 50)), 1);
  EXPECT_TRUE(env.osd.empty());
  EXPECT_EQ(dispatcher.mirror().volume, 50);
  EXPECT_EQ(dispatcher.mirror().soundPreset, 0x40);
}

struct PresetItem {
  int preset;
  int item;
};

class PresetItems : public Dispatch, public testing::WithParamInterface<PresetItem> {};

TEST_P(PresetItems, PresetChangeShowsItsItem) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x40);
  // Preset 0x01 appears in no test case, so each case is a real change. The volume stays at 20 to
  // keep the volume item out.
  dispatch(Audio(0x01, 20));
  env.osd.clear();
  dispatch(Audio(GetParam().preset, 20));
  EXPECT_EQ(env.osd, std::vector<OsdRequest>{Show(GetParam().item)});
}

// Both 0x00 and 0x08 lead to the item for DSP off, so a value that matches none of the four named
// presets also ends there.
INSTANTIATE_TEST_SUITE_P(Presets, PresetItems,
                         testing::Values(PresetItem{0x10, OSD_POP}, PresetItem{0x20, OSD_ROCK},
                                         PresetItem{0x40, OSD_CLASSIC}, PresetItem{0x80, OSD_FLAT},
                                         PresetItem{0x00, OSD_DSPOFF}, PresetItem{0x08, OSD_DSPOFF}));

// Tells for one foreground window whether a preset change and a volume change may be shown.
struct ForegroundCase {
  const char* windowClass;
  bool presetShown;
  bool volumeShown;
};

class AudioForeground : public Dispatch, public testing::WithParamInterface<ForegroundCase> {};

TEST_P(AudioForeground, SuppressesBySourceProgramInFront) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x40);
  env.setForeground(GetParam().windowClass);
  dispatch(Audio(0x80, 20));
  env.osd.clear();
  // Preset and volume change in the same frame, 0x80 to 0x40 and 20 to 22. When both are shown,
  // the preset comes first.
  dispatch(Audio(0x40, 22));
  std::vector<OsdRequest> expected;
  if (GetParam().presetShown) expected.push_back(Show(OSD_CLASSIC));
  if (GetParam().volumeShown) expected.push_back(Show(OSD_VOLUME, 22));
  EXPECT_EQ(env.osd, expected);
}

// The radio, disc and AUX windows suppress both items and the music window suppresses the volume
// alone. The shell and navigation suppress neither.
INSTANTIATE_TEST_SUITE_P(
    Foregrounds, AudioForeground,
    testing::Values(ForegroundCase{"ZEV_OZUZMENU", true, true}, ForegroundCase{"ZEL_MUSIC", true, false},
                    ForegroundCase{"ZEL_RADIO", false, false}, ForegroundCase{"ZEL_DVD", false, false},
                    ForegroundCase{"ZEL_AUX", false, false}, ForegroundCase{"iGO 2006", true, true}));

// 0x0C turns on loudness and subwoofer together, but one frame handles one of them. The
// subwoofer's mirror value is still off after the first frame, so the identical second frame shows
// it. Turning both off takes two frames in the same way, each closing the display. The second
// volume stays at 20 so that it adds nothing.
TEST_F(Dispatch, LoudnessBeforeSubwooferOnePerFrame) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x80);
  dispatch(Audio(0x80, 20, 0x00, 20));
  env.osd.clear();
  dispatch(Audio(0x80, 20, 0x0C, 20));
  dispatch(Audio(0x80, 20, 0x0C, 20));
  dispatch(Audio(0x80, 20, 0x00, 20));
  dispatch(Audio(0x80, 20, 0x00, 20));
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Show(OSD_LOUD), Show(OSD_SW), Close(0), Close(0)}));
}

// With disc as the source the loudness bit goes from 0 to 1 without a display request. Nothing is
// cleared in between, so the baseline frame must be silent too.
TEST_F(Dispatch, LoudnessIgnoredForDiscSource) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x20);
  dispatch(Audio(0x80, 20, 0x00));
  dispatch(Audio(0x80, 20, 0x08));
  EXPECT_TRUE(env.osd.empty());
}

// Source 0x80 takes its volume from the second volume byte: 10 to 12 shows 12. Under source 0x40
// the step from 12 to 14 is ignored.
TEST_F(Dispatch, SecondVolumeOnlyForOwnMedia) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x80);
  dispatch(Audio(0x80, 20, 0, 10));
  env.osd.clear();
  dispatch(Audio(0x80, 20, 0, 12));
  registry.setCurrentSource(0x40);
  dispatch(Audio(0x80, 20, 0, 14));
  EXPECT_EQ(env.osd, std::vector<OsdRequest>{Show(OSD_VOLUME, 12)});
}

// 0x09 carries PTY in 0x01 and TA in 0x08. A status frame acts on the first difference and stores
// just that one, so TA is still new when the same frame comes again. The third frame finds nothing
// left to report.
TEST_F(Dispatch, PtyAndTaTogetherShowPtyThenTa) {
  dispatcher.enableOsd();
  dispatch(Tuner({}));
  env.osd.clear();
  dispatch(Tuner({{1, 0x09}}));
  EXPECT_EQ(env.osd, std::vector<OsdRequest>{Show(OSD_PTY)});
  dispatch(Tuner({{1, 0x09}}));
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Show(OSD_PTY), Show(OSD_TA)}));
  dispatch(Tuner({{1, 0x09}}));
  EXPECT_EQ(env.osd.size(), 2u);
}

// One status change against an all-zero baseline: the data bytes to set, as index and value, and
// the requests expected from a single frame.
struct ChangeCase {
  const char* name;
  std::vector<std::pair<int, int>> bytes;
  std::vector<OsdRequest> shown;
};

class TunerChanges : public Dispatch, public testing::WithParamInterface<ChangeCase> {};

TEST_P(TunerChanges, FirstDifferenceActs) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x40);
  dispatch(Tuner({}));
  env.osd.clear();
  std::vector<uint8_t> data(14, 0);
  for (auto [k, v] : GetParam().bytes) data[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
  // The frame is forwarded whether or not its change has a display item.
  EXPECT_EQ(dispatch(Frame(1, 0, data)), 1);
  EXPECT_EQ(env.osd, GetParam().shown);
}

// The store-only cases change the mirror and show nothing. In data byte 10 the value 0x20 alone
// gives OSD_CDZ, 0x30 gives OSD_DDZ and 0x10 gives OSD_DZOFF, the last even with the mute bit set,
// which is then passed over. Tilt 3 gives OSD_TILT0 + 2, while 8 is out of range and shows
// nothing. Where two bits change at once, the last case fixes the order: PTY goes before dual
// mute.
INSTANTIATE_TEST_SUITE_P(
    Changes, TunerChanges,
    testing::Values(ChangeCase{"status12_store_only", {{1, 0x04}}, {}}, ChangeCase{"eon", {{2, 0x80}}, {Show(OSD_EON)}},
                    ChangeCase{"tp", {{3, 0x40}}, {Show(OSD_TP)}}, ChangeCase{"not35_store_only", {{3, 0x20}}, {}},
                    ChangeCase{"dual_zone_c", {{10, 0x20}}, {Show(OSD_CDZ)}},
                    ChangeCase{"dual_zone_d", {{10, 0x30}}, {Show(OSD_DDZ)}},
                    ChangeCase{"mute", {{0, 0x01}}, {Show(OSD_MUTE)}},
                    ChangeCase{"mute_ignored_in_zone_mode", {{0, 0x01}, {10, 0x10}}, {Show(OSD_DZOFF)}},
                    ChangeCase{"tel_mute", {{8, 0x04}}, {Show(OSD_TELMUTE)}},
                    ChangeCase{"tilt_3", {{12, 3}}, {Show(OSD_TILT0 + 2)}}, ChangeCase{"tilt_over_7", {{12, 8}}, {}},
                    ChangeCase{"dual_mute", {{13, 0x80}}, {Show(OSD_DUALMUTE)}},
                    ChangeCase{"pty_wins_over_dual_mute", {{1, 0x01}, {13, 0x80}}, {Show(OSD_PTY)}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(Dispatch, RadioInFrontShowsNoRdsItemsButStores) {
  dispatcher.enableOsd();
  env.setForeground("ZEL_RADIO");
  dispatch(Tuner({}));
  // The frame holds four differences, PTY, TA, EON and TP. One is stored per frame, so four frames
  // are needed to bring the mirror up to date.
  for (int i = 0; i < 4; ++i) dispatch(Tuner({{1, 0x09}, {2, 0x80}, {3, 0x40}}));
  EXPECT_TRUE(env.osd.empty());
  EXPECT_TRUE(dispatcher.mirror().pty && dispatcher.mirror().eon && dispatcher.mirror().ta && dispatcher.mirror().tp);
}

// With the disc or AUX window in front a status frame is forwarded but leaves the mirror as it
// was, unlike the radio window, where changes are stored without being shown. The audio frame with
// a new preset and volume must be silent as well.
TEST_F(Dispatch, DiscOrAuxInFrontLeavesTheMirrorAlone) {
  dispatcher.enableOsd();
  dispatch(Tuner({}));
  for (const char* front : {"ZEL_DVD", "ZEL_AUX"}) {
    env.setForeground(front);
    EXPECT_EQ(dispatch(Tuner({{0, 0x01}, {1, 0x01}})), 1);
    EXPECT_FALSE(dispatcher.mirror().mute);
    EXPECT_FALSE(dispatcher.mirror().pty);
    dispatch(Audio(0x10, 33));
  }
  EXPECT_TRUE(env.osd.empty());
}

// A source and the state of the display, with the forwarding result and the requests expected for
// a change of dual mute.
struct DualMuteCase {
  const char* name;
  int source;
  bool osdEnabled;
  bool osdWindow;
  int forwarded;
  std::vector<OsdRequest> shown;
};

class DualMute : public Dispatch, public testing::WithParamInterface<DualMuteCase> {};

// The disc and AV sources keep a dual-mute change from their program only when the
// display acts on it.
TEST_P(DualMute, ForwardedUnlessTheDisplayActs) {
  if (GetParam().osdEnabled) dispatcher.enableOsd();
  env.osdWindow = GetParam().osdWindow;
  registry.setCurrentSource(static_cast<uint8_t>(GetParam().source));
  // Sets the baseline, so that bit 0x80 in data byte 13 is the one change in the next frame.
  dispatch(Tuner({}));
  EXPECT_EQ(dispatch(Tuner({{13, 0x80}})), GetParam().forwarded);
  EXPECT_EQ(env.osd, GetParam().shown);
  EXPECT_TRUE(dispatcher.mirror().dualMute);
  // The same frame again is no longer a change and is forwarded in each case.
  EXPECT_EQ(dispatch(Tuner({{13, 0x80}})), 1);
}

// Forwarding stops for sources 0x20 and 0x08 when the display is enabled and its window exists;
// dropping either condition gives 1 again. In those two stopped cases no item is requested. The
// radio's frame is forwarded in both states, and its item appears once the display is enabled.
INSTANTIATE_TEST_SUITE_P(Sources, DualMute,
                         testing::Values(DualMuteCase{"disc_shown", 0x20, true, true, 0, {}},
                                         DualMuteCase{"aux_shown", 0x08, true, true, 0, {}},
                                         DualMuteCase{"disc_in_grace", 0x20, false, true, 1, {}},
                                         DualMuteCase{"aux_in_grace", 0x08, false, true, 1, {}},
                                         DualMuteCase{"disc_without_display", 0x20, true, false, 1, {}},
                                         DualMuteCase{"radio_shown", 0x40, true, true, 1, {Show(OSD_DUALMUTE)}},
                                         DualMuteCase{"radio_in_grace", 0x40, false, true, 1, {}}),
                         [](const testing::TestParamInfo<DualMuteCase>& info) { return std::string(info.param.name); });

// A source, the frames to send under it and the requests expected after the first frame when the
// display is enabled.
struct GraceCase {
  const char* name;
  int source;
  // The first frame sets the scene; what it asks for is not looked at.
  std::vector<std::vector<uint8_t>> frames;
  std::vector<OsdRequest> shownOnceEnabled;
};

class StartUpGrace : public Dispatch, public testing::WithParamInterface<std::tuple<GraceCase, bool>> {};

// In the first two seconds only the second-zone volume is shown; the same frames
// afterwards show their items.
TEST_P(StartUpGrace, ShowsNothingUntilTheOsdIsEnabled) {
  const auto& [item, enabled] = GetParam();
  if (enabled) dispatcher.enableOsd();
  // The tuner counts as running, so the source frame in the last case starts no program.
  env.processes = {"ZelTuner.exe"};
  registry.setCurrentSource(static_cast<uint8_t>(item.source));
  for (const auto& frame : item.frames) {
    dispatch(frame);
    // Recognises the first frame by its address, which works because the loop takes references.
    // What the scene-setting frame requested is dropped here.
    if (&frame == &item.frames.front()) env.osd.clear();
  }
  EXPECT_EQ(env.osd, enabled ? item.shownOnceEnabled : std::vector<OsdRequest>{});
}

// Each of the four cases runs with the display off and on, eight tests in all. The frames are the
// same in both runs, so a difference in the requests comes from the grace period alone.
INSTANTIATE_TEST_SUITE_P(
    Items, StartUpGrace,
    testing::Combine(testing::Values(GraceCase{"loudness",
                                               0x40,
                                               {Dispatch::Audio(0x80, 20, 0x00), Dispatch::Audio(0x80, 20, 0x08),
                                                Dispatch::Audio(0x80, 20, 0x00)},
                                               {Show(OSD_LOUD), Close(0)}},
                                     GraceCase{
                                         "subwoofer",
                                         0x80,
                                         {Dispatch::Audio(0x80, 20, 0x00, 20), Dispatch::Audio(0x80, 20, 0x04, 20)},
                                         {Show(OSD_SW)}},
                                     GraceCase{"panel_warning",
                                               0x40,
                                               {Dispatch::Tuner({}), Dispatch::Tuner({{9, 0x20}}), Dispatch::Tuner({})},
                                               {Show(OSD_LCDWARN), Close(0)}},
                                     GraceCase{"display_clear",
                                               0x80,
                                               {Dispatch::Source(0x40), Dispatch::Tuner({{8, 0x04}})},
                                               {Show(OSD_CLEAR)}}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<GraceCase, bool>>& info) {
      // The suffix keeps the two runs of a case apart, since test names within a suite must be
      // unique.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_enabled" : "_in_grace");
    });

// The warning needs no baseline: the very first status frame with bit 0x20 in data byte 9 shows
// it. The repetition is silent, and clearing the bit closes the display.
TEST_F(Dispatch, PanelWarningIsShownAndClosed) {
  dispatcher.enableOsd();
  dispatch(Tuner({{9, 0x20}}));
  dispatch(Tuner({{9, 0x20}}));
  dispatch(Tuner({}));
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Show(OSD_LCDWARN), Close(0)}));
}

// The source frame marks a change from 0x80 to 0x40. The next status frame with the tel-mute bit
// then clears the screen first, even though it is the first status frame. The second one must not
// clear it again, hence the count of one.
TEST_F(Dispatch, TelMuteAfterSourceChangeClearsTheScreen) {
  dispatcher.enableOsd();
  env.processes = {"ZelTuner.exe"};
  registry.setCurrentSource(0x80);
  dispatch(Source(0x40));
  env.osd.clear();
  dispatch(Tuner({{8, 0x04}}));
  dispatch(Tuner({{8, 0x04}}));
  ASSERT_FALSE(env.osd.empty());
  EXPECT_EQ(env.osd[0], Show(OSD_CLEAR));
  EXPECT_EQ(std::count(env.osd.begin(), env.osd.end(), Show(OSD_CLEAR)), 1);
}

// A missing display window suppresses the request, not the bookkeeping: the mute change is in the
// mirror afterwards.
TEST_F(Dispatch, NoOsdWindowStillUpdatesTheMirror) {
  dispatcher.enableOsd();
  env.osdWindow = false;
  dispatch(Tuner({}));
  dispatch(Tuner({{0, 0x01}}));
  EXPECT_TRUE(env.osd.empty());
  EXPECT_TRUE(dispatcher.mirror().mute);
}

// Disc is not running, so the program is started and 0x20 is recorded as the source. The frame
// itself stops at the hub, but the shell gets a copy with sender 0.
TEST_F(Dispatch, SourceChangeStartsTheProgramAndIsNotForwarded) {
  registry.setCurrentSource(0x80);
  EXPECT_EQ(dispatch(Source(0x20)), 0);
  EXPECT_EQ(env.started, std::vector<std::string>{"ResidentFlash\\App\\ZelDisc.exe"});
  EXPECT_EQ(registry.currentSource(), 0x20);
  const auto copies = shellRecords();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].sender, 0);
  // data[4] is frame byte 5, the first data byte, because the copy leaves out the start byte.
  EXPECT_EQ(copies[0].data[4], 0x20);
  EXPECT_TRUE(dispatcher.flags().sourceChanged);
}

// When the program already runs nothing is started, and the current source stays at 0x80. The
// frame is held back from the current application all the same.
TEST_F(Dispatch, SourceChangeToARunningProgramIsNotRecorded) {
  env.processes = {"ZelDisc.exe"};
  registry.setCurrentSource(0x80);
  EXPECT_EQ(dispatch(Source(0x20)), 0);
  EXPECT_TRUE(env.started.empty());
  EXPECT_EQ(registry.currentSource(), 0x80);
}

// A source frame that repeats the current source 0x40 is forwarded and copied to the shell both
// times. Without a radio window the tuner is started; with one, that window is raised instead.
TEST_F(Dispatch, RepeatedRadioSourceRaisesOrStartsTheRadio) {
  registry.setCurrentSource(0x40);
  EXPECT_EQ(dispatch(Source(0x40)), 1);
  EXPECT_EQ(env.started, std::vector<std::string>{"ResidentFlash\\App\\ZelTuner.exe"});
  HWND radio = env.addWindow("ZEL_RADIO");
  EXPECT_EQ(dispatch(Source(0x40)), 1);
  EXPECT_EQ(env.raised, std::vector<HWND>{radio});
  EXPECT_EQ(shellRecords().size(), 2u);
}

// Repeating source 0x80 neither starts nor raises anything, in contrast to the radio.
TEST_F(Dispatch, RepeatedOwnMediaIsOnlyForwarded) {
  registry.setCurrentSource(0x80);
  EXPECT_EQ(dispatch(Source(0x80)), 1);
  EXPECT_TRUE(env.started.empty());
  EXPECT_TRUE(env.raised.empty());
}

// Leaving disc drops both baselines. The next status frame therefore serves as the new baseline,
// and its PTY bit shows nothing although it differs from the mirror.
TEST_F(Dispatch, LeavingDiscRebaselines) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x20);
  dispatch(Tuner({{0, 0x01}}));
  dispatch(Source(0x80));
  EXPECT_FALSE(dispatcher.flags().statusBaseline);
  EXPECT_FALSE(dispatcher.flags().audioBaseline);
  env.osd.clear();
  dispatch(Tuner({{1, 0x01}}));
  EXPECT_TRUE(env.osd.empty());
}

TEST_F(Dispatch, SourceChangeClosesMuteAndVolume) {
  dispatcher.enableOsd();
  registry.setCurrentSource(0x40);
  env.processes = {"ZelDisc.exe"};
  // These four frames leave a mute item and a volume item behind: a status baseline and then mute,
  // an audio baseline of 20 and then 50.
  dispatch(Tuner({}));
  dispatch(Tuner({{0, 0x01}}));
  dispatch(Audio(0x80, 20));
  dispatch(Audio(0x80, 50));
  env.osd.clear();
  dispatch(Source(0x20));
  // The source change withdraws both, the mute item by its number and then the volume with item 0.
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Close(OSD_MUTE), Close(0)}));
}

// Both clock frames are forwarded. The shell gets a copy when bit 6 of the first data byte is set:
// 0x0A lacks it, while 0x4A is 0x0A + 0x40.
TEST_F(Dispatch, ClockGoesToTheShellOnlyWithBitSix) {
  EXPECT_EQ(dispatch(Frame(0, 5, Bytes({0x0A, 5, 0, 24, 11, 0xDA, 0x07}))), 1);
  EXPECT_TRUE(shellRecords().empty());
  EXPECT_EQ(dispatch(Frame(0, 5, Bytes({0x4A, 5, 0, 0, 0, 0xD8, 0xE4}))), 1);
  EXPECT_EQ(shellRecords().size(), 1u);
}

// A key code with the source and the window in front, and where the key must end up: forwarded,
// copied to the shell's queue or posted to the shell's window as WM_KEYDOWN.
struct KeyCase {
  const char* name;
  int code;
  uint8_t source;
  const char* foreground;
  int forwarded;
  bool copiedToShell;
  bool keyDownToShell;
};

class Keys : public Dispatch, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, Routing) {
  const KeyCase& c = GetParam();
  registry.setCurrentSource(c.source);
  env.setForeground(c.foreground);
  // Drops messages from the set-up, so that a posted WM_KEYDOWN can be counted exactly.
  env.posted.clear();
  EXPECT_EQ(dispatch(Key(c.code)), c.forwarded);
  EXPECT_EQ(shellRecords().size(), c.copiedToShell ? 1u : 0u);
  const auto posted = env.postedTo(shell);
  ASSERT_EQ(posted.size(), c.keyDownToShell ? 1u : 0u);
  if (c.keyDownToShell) {
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(c.code));
    EXPECT_EQ(posted[0].lParam, 0);
  }
}

// Code 0xC9 vanishes while the source is 0x40 and goes to the shell's queue under 0x80. Code 0xC3
// depends on the window in front: over navigation it becomes a key message to the shell, over the
// radio it is forwarded. Code 0xC7 is forwarded when the window in front is one the table does not
// otherwise use.
INSTANTIATE_TEST_SUITE_P(
    Codes, Keys,
    testing::Values(KeyCase{"c9_radio_source_dropped", 0xC9, 0x40, "ZEV_OZUZMENU", 0, false, false},
                    KeyCase{"c9_to_shell", 0xC9, 0x80, "ZEL_RADIO", 0, true, false},
                    KeyCase{"audio_to_shell", 0xC0, 0x40, "ZEL_RADIO", 0, true, false},
                    KeyCase{"key21_shell_in_front", 0x21, 0x80, "ZEV_OZUZMENU", 0, false, true},
                    KeyCase{"home_navigation_in_front", 0xC3, 0x80, "iGO 2006", 0, false, true},
                    KeyCase{"home_radio_in_front", 0xC3, 0x40, "ZEL_RADIO", 1, false, false},
                    KeyCase{"back_nothing_known_in_front", 0xC7, 0x80, "CRIDEVU", 1, false, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The radio is current but its window is gone, so its channel is no longer found. The key, the
// repeated source and the clock must still reach the shell, whose channel depends on its own
// window: three copies.
TEST_F(Dispatch, ShellCopiesSurviveTheCurrentWindowGoing) {
  HWND radio = registerApp(APP_RADIO, "ZEL_RADIO", RADIO_PROCESS);
  env.removeWindow(radio);
  registry.setCurrentSource(0x40);
  dispatch(Key(0xC0));
  dispatch(Source(0x40));
  dispatch(Frame(0, 5, Bytes({0x4A, 5, 0, 0, 0, 0xD8, 0xE4})));
  EXPECT_EQ(shellRecords().size(), 3u);
  EXPECT_EQ(registry.findChannel(APP_RADIO), nullptr);
}

// The first three characters of a version frame and the flag they must give.
struct VersionCase {
  char a, b, c;
  bool flag;
};

class Versions : public Dispatch, public testing::WithParamInterface<VersionCase> {};

TEST_P(Versions, SetsTheTiltFirmwareFlag) {
  EXPECT_EQ(dispatch(Frame(0, 9, Bytes({GetParam().a, GetParam().b, GetParam().c}))), 1);
  // The frame counts as received even when its characters do not set the flag, three zero bytes
  // included.
  EXPECT_TRUE(dispatcher.flags().versionReceived);
  EXPECT_EQ(dispatcher.flags().versionFlag, GetParam().flag);
}

// The flag needs 1, 8 and 2 in this order; a different first or third character leaves it off.
INSTANTIATE_TEST_SUITE_P(Texts, Versions,
                         testing::Values(VersionCase{'1', '8', '2', true}, VersionCase{'1', '8', '3', false},
                                         VersionCase{'0', '8', '2', false}, VersionCase{0, 0, 0, false}));

// The flag follows the latest version frame and does not stick once set.
TEST_F(Dispatch, VersionFlagClearsAgain) {
  dispatch(Frame(0, 9, Bytes({'1', '8', '2'})));
  dispatch(Frame(0, 9, Bytes({'1', '8', '3'})));
  EXPECT_FALSE(dispatcher.flags().versionFlag);
}

// The first tilt frame comes before the version and is ignored. After version 182, value 2 shows
// OSD_TILT0 + 3 and value 6 shows OSD_TILT0.
TEST_F(Dispatch, TiltFrameOnlyWithTheTiltFirmware) {
  dispatcher.enableOsd();
  dispatch(Frame(0, 7, Bytes({2})));
  EXPECT_TRUE(env.osd.empty());
  dispatch(Frame(0, 9, Bytes({'1', '8', '2'})));
  dispatch(Frame(0, 7, Bytes({2})));
  dispatch(Frame(0, 7, Bytes({6})));
  EXPECT_EQ(env.osd, (std::vector<OsdRequest>{Show(OSD_TILT0 + 3), Show(OSD_TILT0)}));
  // The status frame's tilt byte is ignored now.
  env.osd.clear();
  dispatch(Tuner({}));
  // Without the version flag this same change shows OSD_TILT0 + 2, so the silence here comes from
  // the flag.
  dispatch(Tuner({{12, 3}}));
  EXPECT_TRUE(env.osd.empty());
}

// Builds 32 characters of '0' with the given one at index 6, counted from zero, the position that
// decides the variant.
std::vector<uint8_t> Identification(char sixth) {
  std::vector<uint8_t> text(32, '0');
  text[6] = static_cast<uint8_t>(sixth);
  return text;
}

// The variant changes the meaning of a status: 0x30 in data byte 10 shows OSD_DZON here and
// OSD_DDZ otherwise.
TEST_F(Dispatch, VariantIdentificationShowsDzOn) {
  dispatcher.enableOsd();
  dispatch(Frame(1, 3, Identification('1')));
  EXPECT_TRUE(dispatcher.flags().variant);
  dispatch(Tuner({}));
  dispatch(Tuner({{10, 0x30}}));
  EXPECT_EQ(env.osd, std::vector<OsdRequest>{Show(OSD_DZON)});
}

// The second text would set the variant, but the first has already been taken. It is still
// forwarded.
TEST_F(Dispatch, OnlyTheFirstIdentificationCounts) {
  dispatch(Frame(1, 3, Identification('2')));
  EXPECT_EQ(dispatch(Frame(1, 3, Identification('1'))), 1);
  EXPECT_FALSE(dispatcher.flags().variant);
  EXPECT_TRUE(dispatcher.flags().identificationSeen);
}

// The display is never enabled here, yet the second-zone volume appears. The frame with 20 shows
// nothing, and the change to 24 is shown at once.
TEST_F(Dispatch, SecondZoneVolumeWaitsForNoGrace) {
  dispatch(Tuner({}));
  dispatch(Tuner({{10, 0x30}}));  // zone mode on
  dispatch(Frame(0, 8, Bytes({0x80, 20})));
  dispatch(Frame(0, 8, Bytes({0x80, 24})));
  EXPECT_EQ(env.osd, std::vector<OsdRequest>{Show(OSD_VOLUME, 24)});
}

// Pausing sends one frame, and the two status frames with bit 0x02 in data byte 10 each send the
// pause again, which makes three. Playing sends one play frame, and the two status frames after it
// add just one more.
TEST_F(Dispatch, PausedMp3IsResentWithEveryTunerStatus) {
  control.setMp3Paused(true);
  dispatch(Tuner({{10, 0x02}}));
  dispatch(Tuner({{10, 0x02}}));
  control.setMp3Paused(false);
  dispatch(Tuner({}));
  dispatch(Tuner({{10, 0x02}}));
  const auto pause = Bytes({0x71, 0x06, 0x01, 0x00, 0x3C, 0xB4});
  const auto play = Bytes({0x71, 0x06, 0x01, 0x00, 0x3E, 0xB6});
  EXPECT_EQ(env.frames, (std::vector<std::vector<uint8_t>>{pause, pause, pause, play, play}));
}

// These frames have no handling that the test can observe and pass through with 1.
TEST_F(Dispatch, OtherFramesAreForwarded) {
  EXPECT_EQ(dispatch(Frame(1, 1, Bytes({0, 1, 2, 3}))), 1);
  EXPECT_EQ(dispatch(Frame(0, 4, Bytes({0x0C}))), 1);
  EXPECT_EQ(dispatch(Frame(3, 0, Bytes({0x0C}))), 1);
}

// The second frame is well formed for the splitter, since its length byte 4 plus 2 gives 6 bytes,
// but the end byte stands where the first data byte would be. It must be dropped before it can be
// taken for a source change.
TEST_F(Dispatch, FramesTooShortForAHeaderAreDropped) {
  for (const auto& shortFrame : {Bytes({0xAA, 0x55}), Bytes({0xAA, 0x17, 0x04, 0x00, 0x00, 0x55})})
    EXPECT_EQ(dispatch(shortFrame), 0);
  EXPECT_TRUE(shellRecords().empty());
  EXPECT_FALSE(dispatcher.flags().sourceChanged);
}

}  // namespace
