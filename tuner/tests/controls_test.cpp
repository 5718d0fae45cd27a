// Touch with short and long presses, and the keys.
#include <gtest/gtest.h>

#include "fake_radio_host.h"

namespace {

using Sent = FakeRadioHost::Sent;

constexpr POINT kPower{450, 20};
constexpr POINT kNavi{50, 70};
constexpr POINT kNaviVoice{50, 130};
constexpr POINT kSeekUp{300, 150};
constexpr POINT kSeekDown{120, 150};
// Indexed by preset number; entry 0 is a filler.
constexpr POINT kPreset[7] = {{0, 0}, {20, 200}, {200, 200}, {400, 200}, {20, 240}, {200, 240}, {400, 240}};

class ControlsTest : public ::testing::Test {
 protected:
  // Start sends commands of its own; clear() drops them so that the tests see only what a touch,
  // key or frame causes. The timers Start set stay.
  void SetUp() override {
    host.classes["ZEV_OZUZMENU"] = kShell;
    radio.Start();
    host.clear();
  }
  void deliver(const LinkMessage& record) { radio.OnLinkRecord(record); }
  void tap(POINT p) {
    radio.OnTouchDown(p);
    radio.OnTouchUp(p);
  }
  // Bit 7 of byte 7 is the announcement flag; a plain StatusBytes() frame ends it again.
  void announce() { deliver(StatusBytes().set(7, 0x80).frame()); }
  HWND kShell = reinterpret_cast<HWND>(0x55);
  FakeRadioHost host;
  CRadio radio{host};
};

// The recall carries preset 4 as its data byte, and the release stops the 1000 ms timer that would
// have made it a long press.
TEST_F(ControlsTest, AShortPresetPressRecalls) {
  radio.OnTouchDown(kPreset[4]);
  EXPECT_EQ(host.timers.at(201), 1000u);
  EXPECT_EQ(radio.m_controls.m_nPressedBmp, 189);
  EXPECT_EQ(radio.m_controls.m_ptPressed.x, 17);
  EXPECT_EQ(radio.m_controls.m_ptPressed.y, 232);
  radio.OnTouchUp(kPreset[4]);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 1, 4}}));
  EXPECT_EQ(host.timers.count(201), 0u);
  EXPECT_EQ(radio.m_controls.m_nPressedBmp, 0);
}

// The first tick stores; the two after it and the release must add nothing. Status and list come
// first so that the list is valid and the store can be seen to invalidate it.
TEST_F(ControlsTest, AOneSecondPresetPressStoresOnceAndRecallsNothing) {
  deliver(StatusBytes().frame());
  deliver(PresetListFrame(0, {0, 0, 0, 0, 0, 0}));
  host.clear();
  radio.OnTouchDown(kPreset[2]);
  radio.OnTimer(201);
  radio.OnTimer(201);
  radio.OnTimer(201);
  EXPECT_EQ(radio.m_controls.m_nPressedBmp, 189) << "kept until the release";
  EXPECT_FALSE(radio.m_tuner.m_bPresetListValid);
  radio.OnTouchUp(kPreset[2]);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 2, 2}}));
  EXPECT_EQ(host.timers.count(201), 0u);
  // The next frame asks for the new list.
  deliver(ForwardedFrame(0, 1, {0x80, 20}));
  EXPECT_EQ(host.sent().back(), (Sent{LINK_CMD_PRESET, 5, 0}));
}

// Bits 0x40 name preset 2 alone, so the other five count as done and the names for slots 2 and 0
// complete the set. After the store the same bits must lead to a new request, 0 * 16 + 2 = 0x02;
// that works only if storing reopened slot 2, since requestStep skips slots that are done.
TEST_F(ControlsTest, AStoredPresetIsAskedForItsNewName) {
  deliver(StatusBytes().frame());
  deliver(PresetListFrame(0, {13, 80, 110, 0, 0, 0}, 0x40));
  deliver(ServiceNameFrame(0, 2, "JAZZ"));
  deliver(ServiceNameFrame(0, 0, "ROCK FM"));
  ASSERT_TRUE(radio.m_rds.m_bAllPsDone);
  radio.OnTouchDown(kPreset[2]);
  radio.OnTimer(201);
  radio.OnTouchUp(kPreset[2]);
  host.clear();
  deliver(PresetListFrame(0, {13, 110, 110, 0, 0, 0}, 0x40));
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 4, 0x02}}));
  deliver(ServiceNameFrame(0, 2, "ROCK FM"));
  EXPECT_EQ(radio.m_rds.m_szPs[0][2], "ROCK FM");
}

// The button under the touch-down point decides, not the one where the finger lifts.
TEST_F(ControlsTest, SlidingFromOnePresetToAnotherRecallsTheFirst) {
  radio.OnTouchDown(kPreset[1]);
  radio.OnTouchUp(kPreset[2]);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 1, 1}}));
}

// Both the short and the long press of preset 6 must stay silent on page 2, while preset 5 still
// works.
TEST_F(ControlsTest, PresetSixSendsNothingOnPtyPageTwo) {
  deliver(StatusBytes().set(13, 0x02).frame());
  host.clear();
  tap(kPreset[6]);
  radio.OnTouchDown(kPreset[6]);
  radio.OnTimer(201);
  radio.OnTouchUp(kPreset[6]);
  EXPECT_TRUE(host.commands.empty());
  tap(kPreset[5]);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_PRESET, 1, 5}}));
}

TEST_F(ControlsTest, AShortSeekPressSeeksOrStepsInManualMode) {
  tap(kSeekUp);
  tap(kSeekDown);
  // 0x20 in byte 4 switches to manual mode.
  deliver(StatusBytes().set(4, 0x20).frame());
  host.clear();
  tap(kSeekUp);
  tap(kSeekDown);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_KEY, 23, -1}, {LINK_CMD_KEY, 22, -1}}));
}

// Three ticks are played, one of 206 and two of 207, and three commands expected, so the release
// adds none.
TEST_F(ControlsTest, AHeldSeekStepsEvery25MsAndTheReleaseSendsNothingMore) {
  radio.OnTouchDown(kSeekUp);
  EXPECT_EQ(host.timers.at(206), 1000u);
  radio.OnTimer(206);
  EXPECT_EQ(host.timers.count(206), 0u);
  EXPECT_EQ(host.timers.at(207), 25u);
  radio.OnTimer(207);
  radio.OnTimer(207);
  radio.OnTouchUp(kSeekUp);
  EXPECT_EQ(host.sent(), std::vector<Sent>(3, Sent{LINK_CMD_KEY, 23, -1}));
  EXPECT_TRUE(host.timers.count(206) == 0 && host.timers.count(207) == 0);
}

TEST_F(ControlsTest, ARepeatWithoutAHeldSeekButtonReportsIt) {
  radio.OnTimer(207);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.debug.back(), "m_nPushBtnTune Error![0]\r\n");
}

// During the announcement the power button must neither close the radio nor leave a pressed
// picture behind.
TEST_F(ControlsTest, ThePowerButtonClosesUnlessAnAnnouncementRuns) {
  announce();
  tap(kPower);
  EXPECT_EQ(host.destroys, 0);
  EXPECT_EQ(radio.m_controls.m_nPressedBmp, 0);
  deliver(StatusBytes().frame());
  radio.OnTouchDown(kPower);
  EXPECT_EQ(radio.m_controls.m_nPressedBmp, 183);
  radio.OnTouchUp(kPower);
  EXPECT_EQ(host.destroys, 1);
  EXPECT_TRUE(radio.m_tuner.m_bUserClose);
}

TEST_F(ControlsTest, HomeHandsBackToTheShellUnlessAnAnnouncementRuns) {
  announce();
  radio.OnKeyCode(195);
  EXPECT_EQ(host.destroys, 0);
  EXPECT_TRUE(host.posts.empty());
  deliver(StatusBytes().frame());
  radio.OnKeyCode(195);
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0].window, kShell);
  EXPECT_EQ(host.posts[0].message, FakeRadioHost::kHomeMessage);
  EXPECT_TRUE(radio.m_tuner.m_bUserClose);
  EXPECT_EQ(host.destroys, 1);
}

// One radio can close twice here because the fake only counts DestroySelf. Code 198 starts the
// navigation and leaves m_bUserClose unset, 199 sets it, and 37 closes nothing.
TEST_F(ControlsTest, BackAndNavigationKeysCloseEvenDuringAnAnnouncement) {
  announce();
  radio.OnKeyCode(198);
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\RouteStart.exe"});
  EXPECT_EQ(host.destroys, 1);
  EXPECT_FALSE(radio.m_tuner.m_bUserClose);
  radio.OnKeyCode(199);
  EXPECT_EQ(host.destroys, 2);
  EXPECT_TRUE(radio.m_tuner.m_bUserClose);
  radio.OnKeyCode(37);
  EXPECT_EQ(host.destroys, 2);
}

TEST_F(ControlsTest, NaviStartsTheNavigationAndKeepsTheRadio) {
  tap(kNavi);
  EXPECT_EQ(host.sent(), (std::vector<Sent>{{LINK_CMD_KEY, 33, -1}}));
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\RouteStart.exe"});
  EXPECT_EQ(host.destroys, 0);
}

// The same status byte is ignored until the navigation window can be found by its title. The first
// tap sends 35 with the voice off, the second 36 with it on; only the ends of the list are
// compared because the status between them also asks for the preset list.
TEST_F(ControlsTest, NaviVoiceFollowsTheStatusOnlyWhileTheNavigationRuns) {
  deliver(StatusBytes().set(13, 0x40).frame());
  EXPECT_FALSE(radio.m_controls.m_bNaviVoice) << "no navigation window";
  host.clear();
  tap(kNaviVoice);
  host.titles["iGO 2006"] = reinterpret_cast<HWND>(0x99);
  deliver(StatusBytes().set(13, 0x40).frame());
  EXPECT_TRUE(radio.m_controls.m_bNaviVoice);
  tap(kNaviVoice);
  const auto sent = host.sent();
  EXPECT_EQ(sent.front(), (Sent{LINK_CMD_KEY, 35, -1}));
  EXPECT_EQ(sent.back(), (Sent{LINK_CMD_KEY, 36, -1}));
}

}  // namespace
