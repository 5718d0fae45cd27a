// Service names, programme types, the AF indicator, the request step and the display modes.
#include <gtest/gtest.h>

#include "fake_radio_host.h"

namespace {

using Sent = FakeRadioHost::Sent;

// Drives CRadio through link records, timer ids and key codes, then checks its RDS state and the
// commands and timers recorded by the fake host.
class RdsTest : public ::testing::Test {
 protected:
  void deliver(const LinkMessage& record) { radio.OnLinkRecord(record); }
  // FM1 with its preset list: presets on channels 13, 80, 110, 0, 0, 0.
  void tuneFm1(uint8_t rdsBits, int preset = 0) {
    deliver(StatusBytes().band(0, preset).set(9, 80).frame());
    // The bits in rdsBits tell which presets carry a name, starting at 0x80 for preset 1: 0xA0
    // means presets 1 and 3.
    deliver(PresetListFrame(0, {13, 80, 110, 0, 0, 0}, rdsBits));
  }
  FakeRadioHost host;
  CRadio radio{host};
};

TEST_F(RdsTest, ThePtySchemeIsChosenOnceByTheFirstStatusThatAllowsIt) {
  // Bit 0x01 of byte 10 holds the choice back, although byte 14 already asks for the North
  // American names.
  deliver(StatusBytes().set(10, 0x01).set(14, 0x80).frame());
  EXPECT_FALSE(radio.m_rds.m_bPtyChosen);
  deliver(StatusBytes().set(14, 0x80).frame());
  ASSERT_TRUE(radio.m_rds.m_bPtyChosen);
  EXPECT_STREQ(radio.m_rds.m_astrPtyName[3], "SPORTS");
  EXPECT_STREQ(radio.m_rds.m_astrPtyName[16], "R_&&_B");
  EXPECT_EQ(radio.m_rds.m_anPtyPage[0], 5);
  // On a fresh radio this status would choose the European table, where code 3 is INFO.
  deliver(StatusBytes().frame());
  EXPECT_STREQ(radio.m_rds.m_astrPtyName[3], "SPORTS") << "never revised";
}

TEST_F(RdsTest, TheEuropeanSchemeHasNoNameForCode31) {
  deliver(StatusBytes().frame());
  EXPECT_STREQ(radio.m_rds.m_astrPtyName[3], "INFO");
  // The empty name matters to the screen, which has to write ALARM itself for type 31.
  EXPECT_STREQ(radio.m_rds.m_astrPtyName[31], "");
  EXPECT_EQ(radio.m_rds.m_anPtyPage[6], 24);
}

TEST_F(RdsTest, AfBlinksWithoutInformationAndStaysLitOnceItArrives) {
  deliver(StatusBytes().set(5, 0x04).frame());
  EXPECT_EQ(host.timers.at(202), 500u);
  // The first tick lights the indicator and the second turns it off again. The test calls the
  // ticks itself, so no real time passes.
  radio.OnTimer(202);
  EXPECT_TRUE(radio.m_rds.m_bAfLit);
  radio.OnTimer(202);
  EXPECT_FALSE(radio.m_rds.m_bAfLit);
  deliver(StatusBytes().set(5, 0x04).frame());
  // Statuses may repeat faster than the 500 ms period, and restarting the timer each time would
  // keep putting off the next tick.
  EXPECT_EQ(host.timerStarts[202], 1) << "a running blink is left alone";
  // Bit 0x20 of byte 6 reports that the information has arrived: the timer stops and the light
  // stays on until a status drops bit 0x04 of byte 5.
  deliver(StatusBytes().set(5, 0x04).set(6, 0x20).frame());
  EXPECT_EQ(host.timers.count(202), 0u);
  EXPECT_TRUE(radio.m_rds.m_bAfLit);
  deliver(StatusBytes().frame());
  EXPECT_FALSE(radio.m_rds.m_bAfLit);
}

TEST_F(RdsTest, TheRequestStepAsksForEachMissingPresetNameUntilItArrives) {
  tuneFm1(0xA0);  // presets 1 and 3 carry names
  // Drops the commands sent during the setup, so that the next check sees just those caused by the
  // volume record.
  host.clear();
  deliver(ForwardedFrame(0, 1, {0x80, 20}));
  // A record that has nothing to do with names still triggers the requests. Preset 2 has no name
  // bit and is skipped.
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 4, 0x01}, {LINK_CMD_PRESET, 4, 0x03}}));
  deliver(ServiceNameFrame(0, 1, "CLASSIC"));
  host.clear();
  deliver(ServiceNameFrame(0, 3, "R&B"));
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(radio.m_rds.m_szPs[0][3], "R&B");
  // The station slot counts towards completion, yet no request was sent for it: its name has to
  // come on its own.
  EXPECT_FALSE(radio.m_rds.m_bAllPsDone) << "slot 0 is still missing";
  deliver(ServiceNameFrame(0, 0, "ROCK FM"));
  EXPECT_TRUE(radio.m_rds.m_bAllPsDone);
}

TEST_F(RdsTest, PresetsWithoutNamesAreNeverAsked) {
  tuneFm1(0x00);
  deliver(ServiceNameFrame(0, 0, "ROCK FM"));
  host.clear();
  deliver(ForwardedFrame(0, 1, {0x80, 20}));
  EXPECT_TRUE(host.commands.empty());
  // Presets without a name bit count as complete, so the station name alone finishes the set.
  EXPECT_TRUE(radio.m_rds.m_bAllPsDone);
}

TEST_F(RdsTest, TheNameOfTheCurrentPresetAlsoFillsTheStationSlot) {
  tuneFm1(0x20, 3);
  deliver(ServiceNameFrame(0, 3, "JAZZ"));
  EXPECT_EQ(radio.m_rds.m_szPs[0][3], "JAZZ");
  // Preset 3 is the one tuned, so its name is also the station's, and slot 0 is done without a
  // frame of its own.
  EXPECT_EQ(radio.m_rds.m_szPs[0][0], "JAZZ");
  EXPECT_TRUE(radio.m_rds.m_abPsDone[0]);
}

TEST_F(RdsTest, ANameStartingWithZeroLeavesAnEmptySlotThatCounts) {
  tuneFm1(0x80);
  deliver(ServiceNameFrame(0, 1, ""));
  EXPECT_EQ(radio.m_rds.m_szPs[0][1], "");
  // Marked as done although empty. Otherwise the request step would keep asking for a name that
  // has already been answered.
  EXPECT_TRUE(radio.m_rds.m_abPsDone[1]);
}

TEST_F(RdsTest, ABandChangeResetsTheNamesOfTheNewBand) {
  tuneFm1(0x80);
  deliver(ServiceNameFrame(0, 1, "CLASSIC"));
  deliver(StatusBytes().band(1).frame());
  // A reset slot holds one space, which keeps it apart from "", a name that arrived empty. The
  // names of the band left behind are kept.
  EXPECT_EQ(radio.m_rds.m_szPs[1], (std::array<std::string, PS_SLOTS>{" ", " ", " ", " ", " ", " ", " "}));
  EXPECT_FALSE(radio.m_rds.m_abPsDone[1]);
  EXPECT_EQ(radio.m_rds.m_szPs[0][1], "CLASSIC");
}

TEST_F(RdsTest, ASeekShowsSearchOrSeekPiInTheStationSlot) {
  deliver(StatusBytes().set(4, 0x40).frame());
  EXPECT_EQ(radio.m_rds.m_szPs[0][0], "SEARCH");
  // Bit 0x20 of byte 12, together with the seek bit 0x40 of byte 4, changes the text to SEEK PI.
  deliver(StatusBytes().set(4, 0x40).set(12, 0x20).frame());
  EXPECT_EQ(radio.m_rds.m_szPs[0][0], "SEEK PI");
}

TEST_F(RdsTest, APtyPageAboveFiveCountsAsNone) {
  deliver(StatusBytes().set(13, 0x05).frame());
  EXPECT_EQ(radio.m_rds.m_nPtyPage, 5);
  // 5 is the highest page accepted; 15 becomes 0 and is not cut down to 5.
  deliver(StatusBytes().set(13, 0x0F).frame());
  EXPECT_EQ(radio.m_rds.m_nPtyPage, 0);
}

TEST_F(RdsTest, TheRdsPollRunsOnlyForAnRdsStationNotSeeking) {
  // No status has arrived yet, so a tick of the poll timer must send nothing.
  radio.OnTimer(203);
  EXPECT_TRUE(host.commands.empty());
  deliver(StatusBytes().set(10, 0x02).frame());
  host.clear();
  radio.OnTimer(203);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_KEY, 29, -1}}));
  deliver(StatusBytes().set(4, 0x40).set(10, 0x02).frame());
  host.clear();
  radio.OnTimer(203);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(RdsTest, TheDisplayKeyStepsThroughTheModesAndHoldsTheUsersChoice) {
  struct Step {
    int mode;
    bool holdTimerRuns;
  };
  // From mode 0 the key runs 1, 2, 3, 0, 1. The hold flag is set at each step, but timer 205 runs
  // just in modes 0 and 1, so a hold in mode 2 or 3 has no timer to end it.
  const Step steps[] = {{1, true}, {2, false}, {3, false}, {0, true}, {1, true}};
  for (const Step& step : steps) {
    radio.OnKeyCode(200);
    EXPECT_EQ(radio.m_rds.m_nDisplayMode, step.mode);
    EXPECT_EQ(host.timers.count(205) == 1, step.holdTimerRuns) << "mode " << step.mode;
    EXPECT_TRUE(radio.m_rds.m_bModeHold);
  }
  radio.OnTimer(205);
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 0) << "no RDS: back to the frequency";
  EXPECT_FALSE(radio.m_rds.m_bModeHold);
  EXPECT_EQ(host.timers.count(205), 0u);
}

TEST_F(RdsTest, AStatusSwitchesToThePsModeUnlessHeldAndToThePtyMode) {
  deliver(StatusBytes().set(10, 0x02).frame());
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 3);
  // The key steps from 3 to 0 and sets the hold, so the next RDS status may not switch back to
  // mode 3.
  radio.OnKeyCode(200);  // 0, held
  deliver(StatusBytes().set(10, 0x02).frame());
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 0);
  radio.OnTimer(205);
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 0) << "the hold's end keeps the mode of an RDS station";
  deliver(StatusBytes().set(5, 0x01).set(11, 0x0A).frame());
  EXPECT_EQ(radio.m_rds.m_nDisplayMode, 2);
  EXPECT_EQ(radio.m_rds.m_nPtyShown, 10);
  // The low five bits of byte 11 still hold 10, but with 0x20 added the type shown is the 3 from
  // byte 6.
  deliver(StatusBytes().set(5, 0x01).set(6, 0x03).set(11, 0x2A).frame());
  EXPECT_EQ(radio.m_rds.m_nPtyShown, 3) << "the selected type";
}

}  // namespace
