// Items on screen, their time-outs and the lasting mute items.
#include <gtest/gtest.h>

#include "linkmsg/osd_items.h"
#include "osd_fixture.h"

namespace hud_test {
namespace {

using namespace hud;

// A second volume while the box is up must go through RedrawVolume: one surface and one update in
// all, yet more picture loads than before. The two timer starts show that the time-out begins
// again with each volume.
TEST_F(OsdTest, NextVolumeRedrawsTheBoxInPlaceAndRestartsTheCount) {
  osd.DisplayOsd(OSD_VOLUME, 30);
  ASSERT_EQ(shownWidth(), kVolumeWidth);
  const int loads = display.lastOverlay().pictureLoads;
  osd.DisplayOsd(OSD_VOLUME, 31);
  EXPECT_EQ(shownWidth(), kVolumeWidth);
  EXPECT_EQ(overlay.Volume(), 31);
  EXPECT_EQ(display.frontOverlays.size(), 1u) << "the same surface";
  EXPECT_EQ(display.updates.size(), 1u) << "not shown again";
  EXPECT_GT(display.lastOverlay().pictureLoads, loads);
  EXPECT_TRUE(timer.running);
  EXPECT_EQ(timer.starts, 2);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), 0);
  EXPECT_FALSE(osd.VolumeMode());
}

// The preset clears the screen but not the mute flag, so the time-out finds the flag and shows
// mute again. The widths tell the pictures apart: 80, then 60, then 80.
TEST_F(OsdTest, PresetReplacesMuteForItsTimeThenMuteComesBackAndStays) {
  osd.DisplayOsd(OSD_MUTE, 0);
  EXPECT_EQ(shownWidth(), kMuteWidth);
  EXPECT_FALSE(timer.running);
  osd.DisplayOsd(OSD_POP, 0);
  EXPECT_EQ(shownWidth(), kPopWidth);
  EXPECT_TRUE(timer.running);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), kMuteWidth);
  EXPECT_FALSE(timer.running) << "the lasting item has no time-out";
}

// Both flags are set when the close comes. Closing drops only the telephone mute, which would
// otherwise outrank mute and be shown instead.
TEST_F(OsdTest, ClosingTelMuteBringsBackMute) {
  osd.DisplayOsd(OSD_TELMUTE, 0);
  osd.DisplayOsd(OSD_MUTE, 0);
  osd.CloseOsd(OSD_TELMUTE);
  EXPECT_EQ(shownWidth(), kMuteWidth);
  EXPECT_FALSE(osd.TelMuteActive());
  EXPECT_TRUE(osd.MuteActive());
}

// All three flags are set, then a preset covers them. Each close removes the highest rank left, so
// the widths run 148, 80, 140 and at last 0.
TEST_F(OsdTest, LastingItemsComeBackByRank) {
  osd.DisplayOsd(OSD_DUALMUTE, 0);
  osd.DisplayOsd(OSD_MUTE, 0);
  osd.DisplayOsd(OSD_TELMUTE, 0);
  osd.DisplayOsd(OSD_FLAT, 0);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), kTelMuteWidth);
  osd.CloseOsd(OSD_TELMUTE);
  EXPECT_EQ(shownWidth(), kMuteWidth);
  osd.CloseOsd(OSD_MUTE);
  EXPECT_EQ(shownWidth(), kDualMuteWidth);
  ::testing::internal::CaptureStderr();
  osd.CloseOsd(OSD_DUALMUTE);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[RIDEVU] UM_CLOSEOSD ==> OSD_DUALMUTE \n"), std::string::npos) << out;
  EXPECT_EQ(shownWidth(), 0);
}

// A volume request cancels mute and dual mute for good, so its time-out leaves the screen empty.
// The second half repeats it with telephone mute, whose flag survives and brings the picture back.
TEST_F(OsdTest, VolumeClearsMuteAndDualMuteButNotTelMute) {
  osd.DisplayOsd(OSD_MUTE, 0);
  osd.DisplayOsd(OSD_DUALMUTE, 0);
  osd.DisplayOsd(OSD_VOLUME, 12);
  EXPECT_EQ(shownWidth(), kVolumeWidth);
  EXPECT_FALSE(osd.MuteActive());
  EXPECT_FALSE(osd.DualMuteActive());
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), 0) << "nothing comes back";

  osd.DisplayOsd(OSD_TELMUTE, 0);
  osd.DisplayOsd(OSD_VOLUME, 13);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), kTelMuteWidth);
}

// OSD_CLEAR takes the default branch: the mute picture goes and the timer starts, but the mute
// flag stays set.
TEST_F(OsdTest, ClearItemEmptiesTheScreenThenTheLastingItemReturns) {
  osd.DisplayOsd(OSD_MUTE, 0);
  osd.DisplayOsd(OSD_CLEAR, 0);
  EXPECT_EQ(shownWidth(), 0);
  EXPECT_TRUE(timer.running);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), kMuteWidth);
}

// The time-out takes down the box, not the stored value, so the touch can show 42 again without
// being given a number.
TEST_F(OsdTest, TouchShowsTheStoredVolume) {
  osd.DisplayOsd(OSD_VOLUME, 42);
  osd.OnTimeout();
  osd.ShowStoredVolume();
  EXPECT_EQ(shownWidth(), kVolumeWidth);
  EXPECT_EQ(overlay.Volume(), 42);
}

TEST_F(OsdTest, DisplayOsdPrintsTheItemAndValue) {
  ::testing::internal::CaptureStderr();
  osd.DisplayOsd(OSD_VOLUME, 17);
  std::string out = ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the start, so this checks that the line
  // is the first thing printed. Volume is item 20.
  EXPECT_EQ(out.rfind("\n\n\n[RIDEVU]\tDisplayOsd OSD NO ==>[ 20 ]\t Vol ==>[ 17 ]\n\n\n", 0), 0u) << out;
}

// A picture that could not be shown still counts, so the next time-out tries again.
TEST_F(OsdTest, FailedShowKeepsTheFlagForTheNextTry) {
  display.settings.failCreate = true;
  osd.DisplayOsd(OSD_MUTE, 0);
  EXPECT_EQ(shownWidth(), 0);
  EXPECT_TRUE(osd.MuteActive());
  display.settings.failCreate = false;
  // The clear item draws nothing itself, so the mute seen afterwards can only come from the
  // time-out.
  osd.DisplayOsd(OSD_CLEAR, 0);
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), kMuteWidth);
}

// The failed first request still turns volume mode on. The second must therefore also look at
// Displayed(); going by the mode alone, it would redraw a box that is not there.
TEST_F(OsdTest, VolumeBoxThatFailedIsShownByTheNextVolume) {
  display.settings.failCreate = true;
  osd.DisplayOsd(OSD_VOLUME, 30);
  EXPECT_EQ(shownWidth(), 0);
  display.settings.failCreate = false;
  osd.DisplayOsd(OSD_VOLUME, 31);
  EXPECT_EQ(shownWidth(), kVolumeWidth);
}

// The width stands for the picture on screen, as the fixture sees only the size of the last
// overlay.
struct ItemCase {
  int item;
  int width;  // 0: nothing shown
};

class EveryItem : public OsdTest, public ::testing::WithParamInterface<ItemCase> {};

// The preset shown first gives every case something to remove: a width of 0 then means that the
// item cleared the screen, not that it was empty all along. The place is checked only for items
// with a picture, since otherwise the last update is still the preset's.
TEST_P(EveryItem, ReplacesWhatWasShownAndTimesOut) {
  osd.DisplayOsd(OSD_POP, 0);
  osd.DisplayOsd(GetParam().item, 0);
  EXPECT_EQ(shownWidth(), GetParam().width);
  EXPECT_TRUE(timer.running);
  if (GetParam().width) {
    EXPECT_TRUE(sameItemPlace(GetParam().item));
  }
  osd.OnTimeout();
  EXPECT_EQ(shownWidth(), 0);
}

// The volume bar and the DVD pad have pictures in the layout, yet expect 0 here because DisplayOsd
// has no case for them. 34 and -1 lie just outside the item numbers 0 to 33.
INSTANTIATE_TEST_SUITE_P(
    Items, EveryItem,
    ::testing::Values(ItemCase{OSD_DZON, 104}, ItemCase{OSD_DZOFF, 116}, ItemCase{OSD_TILT0, 92},
                      ItemCase{OSD_TILT0 + 5, 92}, ItemCase{OSD_TILT0 + 6, 92}, ItemCase{OSD_TILT0 + 7, 92},
                      ItemCase{OSD_FLAT, 72}, ItemCase{OSD_CLASSIC, 118}, ItemCase{OSD_POP, 60}, ItemCase{OSD_ROCK, 80},
                      ItemCase{OSD_DSPOFF, 130}, ItemCase{OSD_LCDWARN, 480}, ItemCase{OSD_LOUD, 76},
                      ItemCase{OSD_SW, 48}, ItemCase{OSD_CDZ, 70}, ItemCase{OSD_DDZ, 82},
                      // Not shown by the display program: they only clear the screen.
                      ItemCase{OSD_AF, 0}, ItemCase{OSD_DVDPAD, 0}, ItemCase{OSD_EON, 0}, ItemCase{OSD_MONO, 0},
                      ItemCase{OSD_PTY, 0}, ItemCase{OSD_STEREO, 0}, ItemCase{OSD_TA, 0}, ItemCase{OSD_TP, 0},
                      ItemCase{OSD_VOLBAR, 0}, ItemCase{OSD_CLEAR, 0}, ItemCase{34, 0}, ItemCase{-1, 0}));

}  // namespace
}  // namespace hud_test
