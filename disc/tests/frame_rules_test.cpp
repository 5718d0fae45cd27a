// The rules that turn audio, tilt, zone and tuner status frames into status pictures.
#include "disc_fixture.h"
#include "linkmsg/link_message.h"
#include "linkmsg/osd_items.h"

namespace disc_test {
namespace {

using namespace disc;

// The first status gives a volume to compare with, so 20 shows nothing and 21 then brings up the
// box for five seconds. A first volume at an end of its range is shown at once, as the next test
// does with 50.
TEST_F(DiscTest, FirstAudioStatusOnlyRemembersUnlessTheVolumeIsAtAnEnd) {
  startVideo();
  frame(AudioStatus(0x80, 20));
  EXPECT_EQ(screen.ShownStatus(), -1);
  frame(AudioStatus(0x80, 21));
  EXPECT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  EXPECT_EQ(overlay.Volume(), 21);
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 5000u);
}

TEST_F(DiscTest, VolumeAtFiftyRefreshesTheBoxWithEveryStatus) {
  startVideo();
  frame(AudioStatus(0x80, 50));
  ASSERT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  // A redraw in place makes no new front surface, so the count must stay the same.
  const size_t surfaces = display.frontOverlays.size();
  // The first box already set the timer; after clearing, 5000 can only come from the second
  // status.
  host.timers.clear();
  frame(AudioStatus(0x80, 50));
  EXPECT_EQ(display.frontOverlays.size(), surfaces) << "redrawn in place";
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 5000u);
}

// A preset byte and the picture it must bring up.
struct PresetCase {
  uint8_t preset;
  int status;
};

class PresetPicture : public DiscTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetPicture, ComparedWhole) {
  startVideo();
  // Sets the preset to compare with. The volume stays at 20 in both frames, so only the preset
  // differs.
  frame(AudioStatus(0x80, 20));
  frame(AudioStatus(GetParam().preset, 20));
  EXPECT_EQ(screen.ShownStatus(), GetParam().status);
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 5000u);
}

// The byte is compared as a whole, not bit by bit: 0x48 contains both 64 and 8 but shows neither
// CLASSIC nor LOUD, and counts as DSP off just like 0.
INSTANTIATE_TEST_SUITE_P(Presets, PresetPicture,
                         ::testing::Values(PresetCase{8, STATUS_LOUD}, PresetCase{16, STATUS_POP},
                                           PresetCase{32, STATUS_ROCK}, PresetCase{64, STATUS_CLASSIC},
                                           PresetCase{0x48, STATUS_DSP_OFF}, PresetCase{0, STATUS_DSP_OFF}));

TEST_F(DiscTest, LoudnessOnShowsLoudAndOffHides) {
  startVideo();
  // Preset and volume stay the same in all three frames, so the pictures come from the loudness
  // byte alone.
  frame(AudioStatus(0x80, 20, 0));
  frame(AudioStatus(0x80, 20, 8));
  EXPECT_EQ(screen.ShownStatus(), STATUS_LOUD);
  frame(AudioStatus(0x80, 20, 0));
  EXPECT_EQ(screen.ShownStatus(), -1);
}

TEST_F(DiscTest, VolumeAfterLoudnessHidItShowsTheBoxAgain) {
  startVideo();
  frame(AudioStatus(0x80, 20, 0));
  frame(AudioStatus(0x80, 21, 0));
  ASSERT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  frame(AudioStatus(0x80, 21, 8));  // LOUD takes the overlay
  // The volume changes while LOUD is up, so the box has to be made anew. The width of 150 shows
  // that the last surface is the box and not the LOUD picture.
  frame(AudioStatus(0x80, 22, 8));
  EXPECT_EQ(screen.ShownStatus(), STATUS_VOLUME) << "not drawn onto the LOUD picture";
  EXPECT_EQ(display.lastOverlay().width, 150);
}

TEST_F(DiscTest, VolumeChangeWinsOverAPresetChangeInTheSameFrame) {
  startVideo();
  frame(AudioStatus(0x80, 20));
  // Both values change, but one frame brings up one picture. The new preset is not yet remembered,
  // so the same frame sent again after the time-out still differs and shows POP.
  frame(AudioStatus(0x10, 22));
  EXPECT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  screen.OnTimer(TIMER_PICTURE_TIMEOUT);
  frame(AudioStatus(0x10, 22));
  EXPECT_EQ(screen.ShownStatus(), STATUS_POP) << "the preset is found by the next frame";
}

TEST_F(DiscTest, AfAndTpTogetherStartTheCycleForAfThenAgainForTp) {
  startVideo();
  // Byte 5 bit 0x04 is AF and byte 7 bit 0x40 is TP. Both enter the cycle at once, but only AF is
  // remembered, so the same status sent again still finds TP changed.
  frame(TunerStatus().set(5, 0x04).set(7, 0x40).frame());
  EXPECT_TRUE(screen.Memory().flags.af);
  EXPECT_FALSE(screen.Memory().flags.tp) << "only the first difference is remembered";
  EXPECT_EQ(screen.Cycle().count, 2);
  EXPECT_EQ(screen.Cycle().statuses[0], STATUS_AF);
  EXPECT_EQ(screen.Cycle().statuses[1], STATUS_TP);
  EXPECT_EQ(host.timers[TIMER_INDICATOR_CYCLE], 2000u);

  // Removed by hand so that a running timer afterwards proves the second frame started it.
  host.timers.erase(TIMER_INDICATOR_CYCLE);
  frame(TunerStatus().set(5, 0x04).set(7, 0x40).frame());
  EXPECT_TRUE(screen.Memory().flags.tp);
  EXPECT_TRUE(host.running(TIMER_INDICATOR_CYCLE)) << "started again";

  // Each tick shows the next picture. The tick that shows the last one also stops the timer and
  // sets the index back to 0.
  screen.OnTimer(TIMER_INDICATOR_CYCLE);
  EXPECT_EQ(screen.ShownStatus(), STATUS_AF);
  screen.OnTimer(TIMER_INDICATOR_CYCLE);
  EXPECT_EQ(screen.ShownStatus(), STATUS_TP);
  EXPECT_FALSE(host.running(TIMER_INDICATOR_CYCLE));
  EXPECT_EQ(screen.Cycle().index, 0);
}

TEST_F(DiscTest, EmptyCycleHandsOverToTheTimeout) {
  // AF is already on when the video starts, so the plain status that follows is a change that
  // empties the cycle.
  startVideo(TunerStatus().set(5, 0x04));
  frame(TunerStatus().frame());  // AF off: nothing left to cycle
  EXPECT_EQ(screen.Cycle().count, 0);
  // With nothing to show, the tick stops the cycle and starts the five second time-out, which can
  // clear the overlay.
  screen.OnTimer(TIMER_INDICATOR_CYCLE);
  EXPECT_FALSE(host.running(TIMER_INDICATOR_CYCLE));
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 5000u);
}

// A step from the tilt frame and its picture.
struct TiltCase {
  uint8_t step;
  int status;
};

class NewFirmwareTilt : public DiscTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(NewFirmwareTilt, ComesFromItsOwnFrame) {
  startVideo();
  // With version "182" the tilt is taken from frame group 0, sub-type 7.
  frame(FirmwareFrame("182"));
  frame(Frame(0, 7, {GetParam().step}));
  EXPECT_EQ(screen.ShownStatus(), GetParam().status);
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 5000u);
}

// Steps 0 and 5 give STATUS_TILT0 + 1 and + 6; 6 and 200 lie beyond the range and fall back to
// STATUS_TILT0.
INSTANTIATE_TEST_SUITE_P(Steps, NewFirmwareTilt,
                         ::testing::Values(TiltCase{0, STATUS_TILT0 + 1}, TiltCase{5, STATUS_TILT0 + 6},
                                           TiltCase{6, STATUS_TILT0}, TiltCase{200, STATUS_TILT0}));

TEST_F(DiscTest, OldFirmwareTiltComesFromTheStatusAndItsOwnFrameIsIgnored) {
  startVideo();
  frame(FirmwareFrame("181"));
  frame(Frame(0, 7, {2}));
  EXPECT_EQ(screen.ShownStatus(), -1);
  // Byte 16 counts differently from the tilt frame: 3 here gives STATUS_TILT0 + 2, whereas step 0
  // there already gives + 1.
  frame(TunerStatus().value(16, 3).frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_TILT0 + 2);
}

TEST_F(DiscTest, TelephoneMuteTakesAFreeOverlayAndClosesTheDisplayProgramsItem) {
  startVideo();
  frame(TunerStatus().set(12, 0x04).frame());
  // The close goes out through Send, unlike the source change further down, which posts it.
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].window, kOsdWindow);
  EXPECT_EQ(host.sent[0].message, UM_CLOSEOSD);
  EXPECT_EQ(screen.ShownStatus(), STATUS_TEL_MUTE);
  // The picture stays until a status without bit 0x04 in byte 12 takes it away.
  EXPECT_FALSE(host.running(TIMER_PICTURE_TIMEOUT)) << "no time-out";
  frame(TunerStatus().frame());
  EXPECT_EQ(screen.ShownStatus(), -1);
}

TEST_F(DiscTest, SecondZoneModeShowsItsPicture) {
  startVideo();
  // In byte 14, 0x20 alone means C_DZ and 0x10 added to it means D_DZ. With both gone, the change
  // is shown as DZ_OFF.
  frame(TunerStatus().set(14, 0x30).frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_D_DZ);
  frame(TunerStatus().set(14, 0x20).frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_C_DZ);
  frame(TunerStatus().frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_DZ_OFF);
}

TEST_F(DiscTest, RearVolumeShowsTheBoxOnlyInDvdZoneMode) {
  // The 0x30 in byte 14 sets the zone mode that the rear volume needs. As with the main volume,
  // the first value of 20 is only remembered and the change to 24 shows the box.
  startVideo(TunerStatus().set(14, 0x30));
  frame(Frame(0, 8, {0xC0, 20}));
  frame(Frame(0, 8, {0xC0, 24}));
  EXPECT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  EXPECT_EQ(overlay.Volume(), 24);
}

TEST_F(DiscTest, DualMuteStaysUntilItEnds) {
  startVideo();
  // Bit 0x80 of byte 17 holds the picture up without a time-out; the next status without it hides
  // the picture.
  frame(TunerStatus().set(17, 0x80).frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_DZ_MUTE);
  EXPECT_FALSE(host.running(TIMER_PICTURE_TIMEOUT));
  frame(TunerStatus().frame());
  EXPECT_EQ(screen.ShownStatus(), -1);
}

TEST_F(DiscTest, OtherSourceClosesTheDisplayProgramsItem) {
  startVideo();
  // Mask 0x40 reports another source, which closes the display program's item. Mask 0x20 is the
  // disc's own report and carries the current medium.
  frame(SourceReport(0x40, 0));
  ASSERT_EQ(host.posted.size(), 1u);
  EXPECT_EQ(host.posted[0].window, kOsdWindow);
  EXPECT_EQ(host.posted[0].message, UM_CLOSEOSD);
  frame(SourceReport(0x20, 3));
  EXPECT_EQ(screen.Link().m_nCurMedium, 3);
}

TEST_F(DiscTest, UnknownFrameOnlyRedraws) {
  startVideo();
  // The start has already caused redraws, so the test compares with the count from here.
  const int redraws = host.redraws;
  frame(Frame(1, 2, {0, 0, 'A'}));
  EXPECT_EQ(host.redraws, redraws + 1);
  EXPECT_EQ(screen.ShownStatus(), -1);
}

}  // namespace
}  // namespace disc_test
