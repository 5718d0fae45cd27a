/*
 * Tests how the shell turns presses and releases into actions, from the home buttons through the
 * menus to the settings pages. A press picks the button and shows its picture, the release runs
 * it, and hits on the home screen lock further input until a timer fires. The tests fire those
 * timers by hand and read the result from the shell's screen state and from the messages, timers
 * and pictures recorded by the fake host. The hidden exit gesture, warnings and the minute refresh
 * are covered too.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

constexpr POINT kNavi{60, 80}, kDvd{200, 80}, kRadio{400, 80}, kUtil{200, 180}, kSetting{400, 180};
constexpr POINT kTopLeft{10, 10}, kBottomRight{470, 260}, kTopRight{470, 10}, kBottomLeft{10, 260};
constexpr POINT kGap{158, 130};  // between the buttons
constexpr POINT kBack{420, 30};

class TouchTest : public ShellTest {
 protected:
  void tap(POINT p) { touch(p.x, p.y); }
  // Ends the input lock if one is running, so that the next tap is not swallowed by it.
  void unlock() {
    if (host.timerRuns(TIMER_INPUT_LOCK)) fire(TIMER_INPUT_LOCK);
  }
};

TEST_F(TouchTest, RadioSendsTheSourceCommandAndLocksInputForASecond) {
  tap(kRadio);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_SOURCE_RADIO);
  EXPECT_EQ(host.commands[0].sender, 2);
  EXPECT_EQ(shell.m_iCurApp, AppCode::APP_RADIO);
  EXPECT_TRUE(shell.m_bInputLock);
  EXPECT_EQ(host.timers[TIMER_INPUT_LOCK], 1000u);

  // Dropped at the press already, which is why nothing is captured and the message count stays at
  // one.
  tap(kRadio);  // within the second: ignored, not even captured
  EXPECT_EQ(host.commands.size(), 1u);
  EXPECT_FALSE(host.captured);

  fire(TIMER_INPUT_LOCK);
  EXPECT_FALSE(host.timerRuns(TIMER_INPUT_LOCK));
  tap(kRadio);
  EXPECT_EQ(host.commands.size(), 2u);
}

// The button is fixed at the press. Lifting the finger over another button still runs the first
// one, and its index is then reset to -1.
TEST_F(TouchTest, PressShowsThePictureAndReleaseRunsTheButtonHitAtPress) {
  shell.OnTouchDown(kRadio);
  EXPECT_TRUE(host.captured);
  EXPECT_TRUE(shell.m_bPressShown);
  EXPECT_EQ(shell.m_iPressBmp, 133);
  EXPECT_EQ(shell.m_ptPress.x, 334);
  EXPECT_EQ(shell.m_ptPress.y, 35);
  // The pressed picture is drawn over the background at the button's own corner.
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_HOME_BG, 0, 0}, {133, 334, 35}}));

  shell.OnTouchUp(kNavi);  // the finger moved onto NAVI
  EXPECT_FALSE(host.captured);
  EXPECT_FALSE(shell.m_bPressShown);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_SOURCE_RADIO});
  EXPECT_EQ(shell.m_iTouchIdx, -1);
}

// A touch between the buttons is only noted as a miss. Locking here would make the shell ignore
// the next real touch.
TEST_F(TouchTest, AMissDoesNothingAndDoesNotLock) {
  tap(kGap);
  EXPECT_TRUE(shell.m_bTouchMiss);
  EXPECT_FALSE(shell.m_bInputLock);
  EXPECT_FALSE(shell.m_bPressShown);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_FALSE(host.captured);
}

// The order is top left, bottom right, top right, bottom left. The radio touch in between shows
// that an ordinary button does not break the sequence.
TEST_F(TouchTest, ExitCornersInTheRightOrderEndTheShell) {
  for (POINT corner : {kTopLeft, kBottomRight, kRadio, kTopRight, kBottomLeft}) {
    unlock();
    tap(corner);
  }
  EXPECT_EQ(host.endResult, 0);
  EXPECT_EQ(host.timers[TIMER_EXIT_GESTURE], 5000u);
}

TEST_F(TouchTest, ExitCornersInTheWrongOrderDoNotEndTheShell) {
  // Top right comes too early and does not count, so the last corner still lacks its predecessor
  // and the result stays at -100.
  for (POINT corner : {kTopLeft, kTopRight, kBottomRight, kBottomLeft}) {
    unlock();
    tap(corner);
  }
  EXPECT_EQ(host.endResult, -100);
  // A corner touched out of order is an ordinary hit of an invisible area.
  EXPECT_FALSE(shell.m_bPressShown);
}

TEST_F(TouchTest, ExitGestureExpiresAfterItsTimer) {
  tap(kTopLeft);
  tap(kBottomRight);
  tap(kTopRight);
  // The timer clears the steps gathered so far, so the last corner alone ends nothing.
  fire(TIMER_EXIT_GESTURE);
  EXPECT_FALSE(host.timerRuns(TIMER_EXIT_GESTURE));
  tap(kBottomLeft);
  EXPECT_EQ(host.endResult, -100);
  EXPECT_EQ(shell.m_abExitSeq, (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(TouchTest, DvdWithoutDiscShowsTheNoDiscPictureForTwoSecondsAndSendsNothing) {
  tap(kDvd);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_TRUE(painted(IDB_WARN_NO_DISC));
  EXPECT_EQ(host.timers[TIMER_WARNING], 2000u);
  // The lock is lifted first, so that the warning is what drops the following tap.
  unlock();
  tap(kRadio);  // dropped while the warning is up
  EXPECT_TRUE(host.commands.empty());
  fire(TIMER_WARNING);
  EXPECT_FALSE(painted(IDB_WARN_NO_DISC));
  EXPECT_FALSE(shell.m_bNoDisc);
  tap(kRadio);
  EXPECT_EQ(host.commands.size(), 1u);
}

TEST_F(TouchTest, DvdWithADiscFlagSwitchesTheSource) {
  std::vector<uint8_t> status(11, 0);
  // One disc flag in the status record is enough for the DVD button to switch the source instead
  // of warning.
  status[9] = 0x80;  // disc C
  shell.OnLinkRecord(LinkFrame(1, 0, status));
  tap(kDvd);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_SOURCE_DISC});
  EXPECT_EQ(shell.m_iCurApp, AppCode::APP_DVD);
}

TEST_F(TouchTest, UtilThenBack) {
  tap(kUtil);
  EXPECT_EQ(shell.m_iScreen, SCR_UTILITY);
  EXPECT_EQ(paint().front().id, IDB_UTILITY_BG);
  unlock();
  // Split into press and release here to look at the arrow's pressed picture in between.
  shell.OnTouchDown(kBack);
  EXPECT_EQ(shell.m_iPressBmp, 246);
  shell.OnTouchUp(kBack);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
  EXPECT_EQ(paint().front().id, IDB_HOME_BG);
  // Menus other than the home do not lock input.
  EXPECT_FALSE(shell.m_bInputLock);
}

TEST_F(TouchTest, SettingSendsTheDualCommandWithTheDualVolume) {
  // The record reports the volume 23, which must come back as the second data byte of the command
  // sent on entering the settings.
  shell.OnLinkRecord(LinkFrame(0, 8, {0x80, 23}));
  tap(kSetting);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_DUAL);
  EXPECT_EQ(host.commands[0].length, 2);
  EXPECT_EQ(host.commands[0].data[0], 0x01);
  EXPECT_EQ(host.commands[0].data[1], 23);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SETUP_BG);
}

TEST_F(TouchTest, SettingsMenuEntersPagesAndTheirBackArrowLeaves) {
  // Entered directly rather than through the home button, which would lock input and send a
  // message.
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  struct Entry {
    POINT button;
    ScreenId screen;
    int background;
  };
  for (Entry e : {Entry{{90, 100}, SCR_SOUND, IDB_SOUND1_BG}, Entry{{240, 100}, SCR_DISPLAY, IDB_DISPLAY1_BG},
                  Entry{{390, 100}, SCR_DATETIME, IDB_DATETIME_BG}, Entry{{90, 200}, SCR_RDS, IDB_RDS1_BG},
                  Entry{{240, 200}, SCR_SYSINFO, IDB_SYSINFO_BG}}) {
    tap(e.button);
    EXPECT_EQ(shell.m_iScreen, e.screen);
    EXPECT_EQ(shell.m_iBgBmp, e.background);
    // The same spot is the back arrow on each of these five pages.
    tap(POINT{460, 20});
    EXPECT_EQ(shell.m_iScreen, SCR_SETUP) << e.screen;
  }
  // The minute timer belongs to the date and time page and must have stopped when that page was
  // left.
  EXPECT_FALSE(host.timerRuns(TIMER_DATETIME));
  tap(POINT{400, 200});  // CALIBRATION
  EXPECT_EQ(host.calibrations, 1);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
}

TEST_F(TouchTest, DateAndTimeScreenShowsTheRunningTimeAndReloadsItEachMinute) {
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  // The third figure is the day of the week, so this is 18 December, 15:04:33.
  host.clock = SYSTEMTIME{2026, 12, 5, 18, 15, 4, 33, 0};
  tap(POINT{390, 100});
  EXPECT_EQ(shell.m_dateTime.m_stEdit.wMinute, 4);
  EXPECT_EQ(host.timers[TIMER_DATETIME], 60000u);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_CLOCK});
  host.clock.wMinute = 5;
  // Counted before the tick, since the new minute becomes visible only if the tick also asks for a
  // repaint.
  const int before = host.invalidations;
  fire(TIMER_DATETIME);
  EXPECT_EQ(shell.m_dateTime.m_stEdit.wMinute, 5);
  EXPECT_GT(host.invalidations, before);
  EXPECT_TRUE(host.timerRuns(TIMER_DATETIME));
}

// This screen has no back arrow: a touch where other pages have one changes nothing, and NO leads
// back to the information page. Neither sends a message.
TEST_F(TouchTest, ResetConfirmationIsEnteredFromSystemInformationAndLeftByNo) {
  shell.GoScreen(SCR_SYSINFO, IDB_SYSINFO_BG);
  tap(POINT{380, 20});  // RESET
  EXPECT_EQ(shell.m_iScreen, SCR_RESET);
  EXPECT_EQ(shell.m_iBgBmp, IDB_RESET_BG);
  tap(POINT{460, 20});  // no back arrow here
  EXPECT_EQ(shell.m_iScreen, SCR_RESET);
  tap(POINT{340, 155});  // NO
  EXPECT_EQ(shell.m_iScreen, SCR_SYSINFO);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SYSINFO_BG);
  EXPECT_TRUE(host.commands.empty());
}

// The busy flag is set with the touch and cleared by its own timer, separate from the input lock
// of the home screen.
TEST_F(TouchTest, UpdateIsLockedForThreeSeconds) {
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  tap(POINT{100, 30});
  EXPECT_TRUE(shell.m_system.m_bUpdateBusy);
  EXPECT_EQ(host.timers[TIMER_UPDATE_LOCK], 3000u);
  fire(TIMER_UPDATE_LOCK);
  EXPECT_FALSE(shell.m_system.m_bUpdateBusy);
}

}  // namespace
