/*
 * Feeds key codes to the shell through OnKeyCode and checks where the cursor, the screen and the
 * other programs end up. Each test puts the fake host and the shell into a state, sends keys in
 * order, then reads the shell's fields and what the host recorded. Cursor state carries over from
 * key to key, so the number and order of presses decide the result: an arrow on a menu first wakes
 * the cursor and only then moves it.
 */
#include <gtest/gtest.h>

#include "ce/window.h"
#include "fake_host.h"
#include "linkmsg/app_table.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

class KeyRoutingTest : public ShellTest {
 protected:
  HWND navi = reinterpret_cast<HWND>(0x200);
  HWND calc = reinterpret_cast<HWND>(0x300);
};

TEST_F(KeyRoutingTest, FirstArrowOnlyShowsTheCursorOnButtonZero) {
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(shell.m_iKeyIdx, 0);
  EXPECT_TRUE(shell.m_bPressShown);
  EXPECT_EQ(shell.m_iPressBmp, 132);
  EXPECT_EQ(shell.m_ptPress.x, 18);
  EXPECT_EQ(shell.m_ptPress.y, 41);
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(shell.m_iKeyIdx, 1);
  EXPECT_EQ(shell.m_iPressBmp, 130);
}

struct MoveCase {
  int from;
  int key;
  int to;
};
class HomeCursorMoves : public KeyRoutingTest, public ::testing::WithParamInterface<MoveCase> {};
// The loop after the wake-up walks right until it stands on the start button, so it ends only for
// a start of 0 to 5 and only while KEY_RIGHT reaches every button; start 5 takes five presses.
TEST_P(HomeCursorMoves, MovesOverTheSixButtons) {
  shell.OnKeyCode(KEY_DOWN);  // wakes the cursor on 0
  while (shell.m_iKeyIdx != GetParam().from) shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(GetParam().key);
  EXPECT_EQ(shell.m_iKeyIdx, GetParam().to);
  EXPECT_EQ(shell.m_iTouchIdx, GetParam().to);
  EXPECT_EQ(shell.m_iPressBmp, kHomeButtons[GetParam().to].pressed);
}
// The cases fit two rows of three. Left and right step by one and wrap at the ends, 5 to 0 and 0
// to 5. Up and down both shift by three modulo six, so 4 goes down to 7 mod 6 = 1 and 0 goes up to
// 3.
INSTANTIATE_TEST_SUITE_P(Home, HomeCursorMoves,
                         ::testing::Values(MoveCase{0, KEY_RIGHT, 1}, MoveCase{5, KEY_RIGHT, 0},
                                           MoveCase{0, KEY_LEFT, 5}, MoveCase{3, KEY_LEFT, 2}, MoveCase{0, KEY_UP, 3},
                                           MoveCase{3, KEY_UP, 0}, MoveCase{2, KEY_DOWN, 5}, MoveCase{4, KEY_DOWN, 1}));

TEST_F(KeyRoutingTest, UpFromNaviSelectsAvInAndBack) {
  shell.OnKeyCode(KEY_UP);
  ASSERT_EQ(shell.m_iKeyIdx, 0);
  shell.OnKeyCode(KEY_UP);
  EXPECT_EQ(shell.m_iKeyIdx, 3);
  shell.OnKeyCode(KEY_UP);
  EXPECT_EQ(shell.m_iKeyIdx, 0);
}

TEST_F(KeyRoutingTest, EnterRunsTheHomeButtonUnderTheCursor) {
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_RIGHT);  // RADIO
  shell.OnKeyCode(KEY_ENTER);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_SOURCE_RADIO});
  EXPECT_EQ(shell.m_iCurApp, AppCode::APP_RADIO);
  EXPECT_FALSE(shell.m_bPressShown);
  EXPECT_EQ(shell.m_iTouchIdx, -1);
  // The cursor woke again by the next key.
  shell.OnKeyCode(KEY_RIGHT);
  // Index 0 rather than 3 shows that the old position is not carried on after Enter.
  EXPECT_EQ(shell.m_iKeyIdx, 0);
}

TEST_F(KeyRoutingTest, SettingsMenuAndUtilityKeys) {
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  shell.OnKeyCode(KEY_LEFT);
  shell.OnKeyCode(KEY_LEFT);
  EXPECT_EQ(shell.m_iKeyIdx, 5);
  EXPECT_EQ(shell.m_iPressBmp, 169);
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_ENTER);  // SOUND
  EXPECT_EQ(shell.m_iScreen, SCR_SOUND);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SOUND1_BG);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_AUDIO_QUERY});

  shell.GoScreen(SCR_UTILITY, IDB_UTILITY_BG);
  shell.OnKeyCode(KEY_DOWN);
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(shell.m_iKeyIdx, 1);
  EXPECT_EQ(shell.m_iPressBmp, 145);
  shell.OnKeyCode(KEY_LEFT);
  EXPECT_EQ(shell.m_iKeyIdx, 0);
  host.programs.insert("\\ResidentFlash\\App\\RidEdiruzO2.exe");
  shell.OnKeyCode(KEY_ENTER);
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\App\\RidEdiruzO2.exe"});
}

TEST_F(KeyRoutingTest, OnSettingsScreensTheFirstKeySetsRowOne) {
  shell.GoScreen(SCR_SYSINFO, IDB_SYSINFO_BG);
  shell.OnKeyCode(KEY_DOWN);
  EXPECT_EQ(shell.m_iRow, 1);
  EXPECT_FALSE(shell.m_bPressShown);
  shell.OnKeyCode(KEY_ENTER);  // runs nothing here
  EXPECT_EQ(shell.m_iScreen, SCR_SYSINFO);
}

TEST_F(KeyRoutingTest, HomeKeyBringsTheShellHome) {
  host.foreground = calc;
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  // Wakes the cursor, so that the later check finds something the home key had to hide.
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_HOME);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
  EXPECT_EQ(shell.m_iBgBmp, IDB_HOME_BG);
  EXPECT_FALSE(shell.m_bPressShown);
  EXPECT_EQ(host.foreground, host.shell);
}

TEST_F(KeyRoutingTest, BackKeyClosesTheFirstProgramByTitleOrGoesUp) {
  shell.GoScreen(SCR_DATETIME, IDB_DATETIME_BG);
  shell.OnKeyCode(KEY_BACK);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);

  // The game is registered first and both windows exist, yet one press posts to one window only,
  // the calendar; the order comes from the shell, not from the host.
  host.titles["GameBox Asia"] = reinterpret_cast<HWND>(0x400);
  host.titles["ZEL_CALENDAR"] = calc;
  shell.OnKeyCode(KEY_BACK);
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0].window, calc);  // calendar comes before the games
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);

  // With no title left to match, the same key now climbs from setup to home; while a program
  // matched, the screen stayed where it was.
  host.titles.clear();
  shell.OnKeyCode(KEY_BACK);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
  shell.GoScreen(SCR_RESET, IDB_RESET_BG);  // not a settings screen for the back key
  shell.OnKeyCode(KEY_BACK);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
}

TEST_F(KeyRoutingTest, NaviKeyHidesNavigationInFrontElseStartsIt) {
  host.classes[NAVIGATION_WINDOW_CLASS] = navi;
  host.foreground = navi;
  shell.OnKeyCode(KEY_NAVI);
  EXPECT_EQ(host.hidden, std::vector<HWND>{navi});
  EXPECT_TRUE(host.started.empty());

  host.programs.insert("\\ResidentFlash\\IGO\\RouteStart.exe");
  shell.OnKeyCode(KEY_NAVI);
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\RouteStart.exe"});
}

TEST_F(KeyRoutingTest, AudioKeyOverAProgramWithOwnMediaReturnsToIt) {
  host.foreground = calc;
  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(shell.m_iScreen, SCR_SOUND);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SOUND2_BG);
  EXPECT_EQ(shell.m_iRow, 0);
  EXPECT_EQ(host.foreground, host.shell);
  EXPECT_EQ(host.videoStops, 0);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_AUDIO_QUERY});

  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(host.foreground, calc);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
  EXPECT_FALSE(shell.m_bAudioKeyOn);
}

// Here the shell itself was in use, so what the second press brings back is its screen with the
// matching background, not a window.
TEST_F(KeyRoutingTest, AudioKeyOverTheSettingsMenuReturnsThere) {
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(shell.m_iScreen, SCR_SOUND);
  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SETUP_BG);
}

TEST_F(KeyRoutingTest, AudioKeyOverTheRadioStopsTheVideoAndComesHome) {
  // Turning own media off selects the path that stops the video and sends link keys; with it on,
  // only the audio query goes out.
  shell.m_bOwnMedia = false;
  host.foreground = reinterpret_cast<HWND>(0x500);
  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(host.videoStops, 1);
  EXPECT_EQ(host.commands.size(), 4u);  // key 33 three times, then the audio query
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(host.commands[size_t(i)].command, LINK_CMD_KEY);
    EXPECT_EQ(host.commands[size_t(i)].value, 33);
  }
  // Three sends need two pauses: no third one follows the last key.
  EXPECT_EQ(host.pauses, (std::vector<DWORD>{50, 50}));

  shell.OnKeyCode(KEY_AUDIO);
  EXPECT_EQ(host.commands.back().command, LINK_CMD_KEY);
  EXPECT_EQ(host.commands.back().value, 34);
  EXPECT_TRUE(shell.m_bNoPaint);
  EXPECT_EQ(host.timers[TIMER_NO_PAINT], 100u);
  EXPECT_EQ(shell.m_iScreen, SCR_HOME);
  // Firing the timer by hand stands for the 100 ms passing; it lifts the paint block and must stop
  // the timer, so that it runs once.
  fire(TIMER_NO_PAINT);
  EXPECT_FALSE(shell.m_bNoPaint);
  EXPECT_FALSE(host.timerRuns(TIMER_NO_PAINT));
}

TEST_F(KeyRoutingTest, CommandsCarryTheShellAsSender) {
  shell.SendLinkCommand(LINK_CMD_KEY, 31);
  shell.SendLinkCommand(0, 5);  // command word 0 sends nothing
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].sender, 2);
  EXPECT_EQ(host.commands[0].value, 31);
}

}  // namespace
