/*
 * Checks the two pages of the display screen by touch, held touch and keys. Page one steps a
 * backlight level and passes it to the driver through BacklightControl; page two sends dual
 * commands with a mode and a volume over the link. The mode that page two shows comes from state
 * frames, which the tests feed in with reportDual, while a tap on a mode button only sends. Holds
 * are played by firing the timers between touch-down and release.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

constexpr POINT kBack1{450, 25}, kLightDown{150, 90}, kLightUp{450, 90}, kTab2{440, 245}, kTab1{390, 245};
constexpr POINT kBack2{450, 20}, kDualOn{160, 80}, kDualOff{280, 80}, kKeyDvd{160, 140}, kKeyCurrent{280, 140};
constexpr POINT kVolDown{130, 195}, kVolUp{430, 195};
// SET goes out with each backlight step and carries 10 minus the level, LEAVE goes out on leaving
// page one and carries the level itself. Level 7 is therefore {3} in the first and {7} in the
// second.
constexpr DWORD SET = 0x40000, LEAVE = 0x40010;

class DisplayScreenTest : public ShellTest {
 protected:
  void open(int page) {
    // Set before the screen opens, since opening goes to the page held here. Whatever the opening
    // sends is cleared below, so the tests see only their own commands.
    shell.m_display.m_iDisplayPage = page;
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    shell.RunAction(1);
    host.commands.clear();
    host.backlightControls.clear();
  }
  void tap(POINT p) { touch(p.x, p.y); }
  // Bit 7 of the mode is dual on and bit 6 is the key on DVD; without bit 6 the key is on CURRENT.
  // So 0xC0 is dual on with DVD.
  void reportDual(uint8_t mode, uint8_t volume) { shell.OnLinkRecord(LinkFrame(0, 8, {mode, volume})); }
  // The mode and volume of each dual command sent.
  std::vector<std::pair<int, int>> dualSent() const {
    std::vector<std::pair<int, int>> out;
    for (const LinkMessage& m : host.commands)
      if (m.command == LINK_CMD_DUAL) out.push_back({m.data[0], m.data[1]});
    return out;
  }
  using Control = std::pair<DWORD, std::vector<uint8_t>>;
};

TEST_F(DisplayScreenTest, BacklightStepsAreAppliedEvenAtTheirEnds) {
  open(1);
  shell.m_display.m_iBacklight = 10;
  tap(kLightUp);
  // The level stays at 10, yet the control is sent again.
  EXPECT_EQ(host.backlightControls, (std::vector<Control>{{SET, {0}}}));
  EXPECT_EQ(paint()[1], (Drawn{IDB_LEVEL_BAR, 181, 79, 248}));
  shell.m_display.m_iBacklight = 0;
  host.backlightControls.clear();
  tap(kLightDown);
  EXPECT_EQ(host.backlightControls, (std::vector<Control>{{SET, {10}}}));
  EXPECT_EQ(paint()[1], (Drawn{IDB_LEVEL_BAR, 181, 79, 0}));
  shell.m_display.m_iBacklight = 7;
  // The bar is 248 wide at level 10, so level 7 gives 248 * 7 / 10 = 173, rounded down.
  EXPECT_EQ(paint()[1], (Drawn{IDB_LEVEL_BAR, 181, 79, 173}));
  shell.m_display.m_iBacklight = 12;  // a level beyond the scale draws the full bar
  EXPECT_EQ(paint()[1], (Drawn{IDB_LEVEL_BAR, 181, 79, 248}));
}

TEST_F(DisplayScreenTest, HeldBacklightArrowStepsEverySecondUntilReleased) {
  open(1);
  shell.m_display.m_iBacklight = 5;
  shell.OnTouchDown(kLightUp);
  // The touch-down makes the first step at once; the timer only adds the later ones.
  EXPECT_EQ(shell.m_display.m_iBacklight, 6);
  EXPECT_EQ(host.timers[TIMER_BACKLIGHT_HOLD], 1000u);
  fire(TIMER_BACKLIGHT_HOLD);
  fire(TIMER_BACKLIGHT_HOLD);
  EXPECT_EQ(shell.m_display.m_iBacklight, 8);
  shell.OnTouchUp(kLightUp);
  EXPECT_FALSE(host.timerRuns(TIMER_BACKLIGHT_HOLD));
  EXPECT_EQ(shell.m_display.m_iBacklight, 8);  // the release adds no step
  // A cleared hold point means that no hold is running.
  EXPECT_EQ(shell.m_ptHold.x, 0);
}

TEST_F(DisplayScreenTest, LeavingPageOneTellsTheDriverTheLevelAndPageTwoNothing) {
  open(1);
  shell.m_display.m_iBacklight = 7;
  tap(kBack1);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_EQ(host.backlightControls, (std::vector<Control>{{LEAVE, {7}}}));
  open(2);
  tap(kBack2);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_TRUE(host.backlightControls.empty());
  shell.RunAction(1);  // DISPLAY opens the page last left
  EXPECT_EQ(shell.m_iBgBmp, IDB_DISPLAY2_BG);
}

TEST_F(DisplayScreenTest, TabsSwitchThePages) {
  open(1);
  tap(kTab2);
  EXPECT_EQ(shell.m_iBgBmp, IDB_DISPLAY2_BG);
  tap(kTab1);
  EXPECT_EQ(shell.m_iBgBmp, IDB_DISPLAY1_BG);
}

TEST_F(DisplayScreenTest, DualButtonsSendTheirModeWithTheVolumeAndChangeNothingShown) {
  open(2);
  reportDual(0x00, 30);
  for (POINT p : {kDualOn, kDualOff, kKeyDvd, kKeyCurrent}) tap(p);
  // Both key buttons send dual on as well, even though the reported state is off. Each command
  // carries the volume last reported.
  EXPECT_EQ(dualSent(), (std::vector<std::pair<int, int>>{{0x80, 30}, {0x00, 30}, {0xC0, 30}, {0x80, 30}}));
  // Still off after the taps: the flag waits for a state frame.
  EXPECT_FALSE(shell.m_display.m_bDualOn);
}

TEST_F(DisplayScreenTest, VolumeTapStepsTwiceAndStaysWithinItsScale) {
  open(2);
  // A tap steps once on touch-down and once on release. From 49 the second step is held at 50, and
  // from 50 both are, but each step still sends its command.
  for (auto [start, sent] : {std::pair{49, std::vector<std::pair<int, int>>{{0xC0, 50}, {0xC0, 50}}},
                             std::pair{50, std::vector<std::pair<int, int>>{{0xC0, 50}, {0xC0, 50}}}}) {
    reportDual(0xC0, static_cast<uint8_t>(start));
    host.commands.clear();
    tap(kVolUp);
    EXPECT_EQ(dualSent(), sent) << start;
  }
  // The key on DVD is enough for the arrows to work, even with dual off.
  reportDual(0x40, 0);  // dual off, key DVD
  host.commands.clear();
  tap(kVolDown);
  EXPECT_EQ(dualSent(), (std::vector<std::pair<int, int>>{{0x40, 0}, {0x40, 0}}));
}

TEST_F(DisplayScreenTest, HeldVolumeArrowsRepeatOnTheirTimers) {
  open(2);
  reportDual(0xC0, 10);
  shell.OnTouchDown(kVolUp);
  EXPECT_EQ(host.timers[TIMER_HOLD_UP_FIRST], 90u);
  fire(TIMER_HOLD_UP_FIRST);
  EXPECT_EQ(host.timers[TIMER_HOLD_UP_REPEAT], 90u);
  fire(TIMER_HOLD_UP_REPEAT);
  // From 10: one step on touch-down and one for each of the two ticks. The release adds another,
  // unlike on the backlight arrows.
  EXPECT_EQ(shell.m_display.m_iDualVolume, 13);
  shell.OnTouchUp(kVolUp);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 14);
  EXPECT_FALSE(host.timerRuns(TIMER_HOLD_UP_REPEAT));

  shell.OnTouchDown(kVolDown);
  EXPECT_EQ(host.timers[TIMER_HOLD_DOWN_FIRST], 60u);
  fire(TIMER_HOLD_DOWN_FIRST);
  EXPECT_EQ(host.timers[TIMER_HOLD_DOWN_REPEAT], 60u);
  shell.OnTouchUp(kVolDown);
  // From 14: touch-down, one tick and the release make three steps down.
  EXPECT_EQ(shell.m_display.m_iDualVolume, 11);
}

TEST_F(DisplayScreenTest, WithTheKeyOnCurrentTheVolumeArrowsAreGreyAndDead) {
  open(2);
  // Dual is on, but the key is on CURRENT.
  reportDual(0x80, 20);
  tap(kVolUp);
  tap(kVolDown);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(paint(), (std::vector<Drawn>{
                         {IDB_DISPLAY2_BG, 0, 0}, {273, 117, 65}, {276, 234, 121}, {280, 117, 181}, {281, 413, 181}}));
  EXPECT_TRUE(canvas.texts.empty());
}

TEST_F(DisplayScreenTest, DisplayStateFrameShowsDualOnKeyDvdAndTheVolumeBar) {
  open(2);
  reportDual(0xC0, 20);
  // The volume scale ends at 50, so 20 gives a bar of 248 * 20 / 50 = 99.
  EXPECT_EQ(paint(), (std::vector<Drawn>{
                         {IDB_DISPLAY2_BG, 0, 0}, {273, 117, 65}, {275, 117, 121}, {IDB_LEVEL_BAR, 158, 183, 99}}));
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, "20");
  EXPECT_EQ(canvas.texts[0].rect.left, 158);
  EXPECT_EQ(canvas.texts[0].rect.right, 426);
}

TEST_F(DisplayScreenTest, DualOffGreysEverythingButStillAnswersTouches) {
  open(2);
  reportDual(0x00, 200);  // a volume beyond the scale draws at most the whole bar
  // Mode 0 means both key CURRENT and dual off. Each state greys the volume arrows, so pictures
  // 280 and 281 are drawn twice.
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_DISPLAY2_BG, 0, 0},
                                         {274, 234, 65},
                                         {276, 234, 121},
                                         {280, 117, 181},
                                         {281, 413, 181},
                                         {270, 117, 121},
                                         {279, 234, 121},
                                         {280, 117, 181},
                                         {281, 413, 181},
                                         {282, 156, 181}}));
  tap(kKeyDvd);
  // The reported 200 is sent back as 50, the end of the scale.
  EXPECT_EQ(dualSent(), (std::vector<std::pair<int, int>>{{0xC0, 50}}));
}

TEST_F(DisplayScreenTest, KeysMoveOverTheRowsTheRearStateAllows) {
  open(2);
  reportDual(0x00, 5);
  shell.OnKeyCode(KEY_DOWN);  // the key cursor: row 1
  shell.OnKeyCode(KEY_DOWN);  // dual off: KEY is skipped
  EXPECT_EQ(shell.m_iRow, 1);
  reportDual(0x80, 5);
  shell.OnKeyCode(KEY_DOWN);
  EXPECT_EQ(shell.m_iRow, 2);
  shell.OnKeyCode(KEY_DOWN);  // key CURRENT: VOL is skipped
  EXPECT_EQ(shell.m_iRow, 2);
  shell.OnKeyCode(KEY_LEFT);  // KEY DVD
  // The key press alone changed nothing here; the VOL row opens only when the frame reports DVD.
  reportDual(0xC0, 5);
  shell.OnKeyCode(KEY_DOWN);
  shell.OnKeyCode(KEY_RIGHT);  // volume up
  // Down on the last row wraps to row 1, whereas up on row 1 stays there.
  shell.OnKeyCode(KEY_DOWN);
  EXPECT_EQ(shell.m_iRow, 1);
  shell.OnKeyCode(KEY_UP);
  EXPECT_EQ(shell.m_iRow, 1);
  // A key steps the volume once, where a tap makes two steps.
  EXPECT_EQ(dualSent(), (std::vector<std::pair<int, int>>{{0xC0, 5}, {0xC0, 6}}));
}

TEST_F(DisplayScreenTest, KeysOnPageOneStepTheBacklight) {
  open(1);
  shell.m_display.m_iBacklight = 4;
  shell.OnKeyCode(KEY_LEFT);  // the key cursor only
  shell.OnKeyCode(KEY_LEFT);
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_RIGHT);
  // From level 4 the left key gives 3, sent as 7; the two right keys give 4 and 5, sent as 6 and
  // 5.
  EXPECT_EQ(host.backlightControls, (std::vector<Control>{{SET, {7}}, {SET, {6}}, {SET, {5}}}));
  EXPECT_EQ(shell.m_iRow, 1);
  EXPECT_EQ(paint().back(), (Drawn{318, 17, 77}));
}

}  // namespace
