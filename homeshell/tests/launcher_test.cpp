/*
 * Checks how the shell starts programs, works out which application is running, brings the last
 * one back after a start, and polls for identification and version data. The application poll
 * joins these: OnTimer(TIMER_APP_POLL) restores from the last-application file when that is
 * allowed, classifies the open windows, and writes the code back when it has changed. Tests drive
 * it by hand, one call per poll, with link frames in between; the fake host holds the files,
 * programs and window titles.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "linkmsg/app_table.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

const std::string kCalculator = "\\ResidentFlash\\App\\RidEdiruzO2.exe";
const std::string kRouteStart = "\\ResidentFlash\\IGO\\RouteStart.exe";

class LauncherTest : public ShellTest {
 protected:
  HWND window(int n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + n)); }
};

TEST_F(LauncherTest, MissingProgramShowsItsWarning) {
  EXPECT_FALSE(shell.LaunchProgram(kCalculator, ""));
  EXPECT_TRUE(host.started.empty());
  EXPECT_TRUE(painted(IDB_WARN_NO_PROGRAM));
  EXPECT_EQ(host.timers[TIMER_WARNING], 2000u);

  host.programs.insert(kCalculator);
  EXPECT_TRUE(shell.LaunchProgram(kCalculator, ""));
  EXPECT_EQ(host.started, std::vector<std::string>{kCalculator});
}

// The touch raises the no-disc picture first. The launch then fails because the program is not
// registered, and its own warning must not replace the picture already up.
TEST_F(LauncherTest, NoDiscPictureStaysWhenAProgramIsMissingMeanwhile) {
  shell.OnTouchDown(POINT{200, 80});
  shell.OnTouchUp(POINT{200, 80});
  shell.LaunchProgram(kCalculator, "");
  EXPECT_TRUE(painted(IDB_WARN_NO_DISC));
}

struct ClassifyCase {
  std::vector<std::string> titles;
  bool navigation;
  AppCode expected;
};
class Classify : public LauncherTest, public ::testing::WithParamInterface<ClassifyCase> {};
TEST_P(Classify, ByPriorityNotByFront) {
  int n = 0;
  for (const std::string& title : GetParam().titles) host.titles[title] = window(++n);
  if (GetParam().navigation) host.classes[NAVIGATION_WINDOW_CLASS] = window(99);
  // The front window carries the same handle as navigation, so a classifier that went by the front
  // window would answer APP_NAVI in the rows where a title has to win.
  host.foreground = window(99);
  EXPECT_EQ(ClassifyRunningApp(host), GetParam().expected);
}
// Each row with two titles lists the loser first, so the order of opening cannot decide: ZEL_RADIO
// beats ZEL_CALC. Navigation wins only when no title matches.
INSTANTIATE_TEST_SUITE_P(
    Apps, Classify,
    ::testing::Values(ClassifyCase{{}, false, AppCode::APP_NONE}, ClassifyCase{{}, true, AppCode::APP_NAVI},
                      ClassifyCase{{"ZEL_CALC"}, true, AppCode::APP_CALC},
                      ClassifyCase{{"ZEL_CALC", "ZEL_RADIO"}, false, AppCode::APP_RADIO},
                      ClassifyCase{{"ZEL_PICTURE", "ZEL_MP3"}, false, AppCode::APP_MP3},
                      ClassifyCase{{"Firefly", "GameBox Solitaire"}, false, AppCode::APP_GAME_SOLITAIRE},
                      ClassifyCase{{"ZEL_MOVIE", "ZEL_AUX"}, false, AppCode::APP_AUX},
                      ClassifyCase{{"Arvale: Journey of Illusion"}, true, AppCode::APP_GAME_ARVALE}));

TEST_F(LauncherTest, LastAppSevenOpensTheUtilityMenuAndTheCalculator) {
  host.files[LAST_APP_FILE] = EncodeLastApp(7);
  host.programs.insert(kCalculator);
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_EQ(shell.m_iScreen, SCR_UTILITY);
  EXPECT_EQ(shell.m_iBgBmp, IDB_UTILITY_BG);
  EXPECT_EQ(host.started, std::vector<std::string>{kCalculator});
  EXPECT_TRUE(shell.m_bRestored);
  // Nothing runs yet, and the saved code is 0: the file keeps its 7.
  EXPECT_EQ(host.fileWrites[LAST_APP_FILE], 0);

  // The program's window appears only now, so this poll sees the code go from 0 to 7 and writes
  // once; the next poll sees 7 again.
  host.titles["ZEL_CALC"] = window(1);
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_EQ(host.files[LAST_APP_FILE], EncodeLastApp(7));
  EXPECT_EQ(host.fileWrites[LAST_APP_FILE], 1);
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_EQ(host.fileWrites[LAST_APP_FILE], 1);  // unchanged code, no write
  EXPECT_EQ(host.started.size(), 1u);            // restored once per run
}

TEST_F(LauncherTest, MissingCalculatorAtRestoreShowsTheMissingProgramPicture) {
  host.files[LAST_APP_FILE] = EncodeLastApp(7);
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_EQ(shell.m_iScreen, SCR_UTILITY);
  EXPECT_TRUE(painted(IDB_WARN_NO_PROGRAM));
}

TEST_F(LauncherTest, RestoreWaitsForOwnMediaAndTheNoRestoreFlag) {
  host.files[LAST_APP_FILE] = EncodeLastApp(1);
  host.programs.insert(kRouteStart);
  shell.OnLinkRecord(LinkFrame(0, 0, {0x40}));
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_TRUE(host.started.empty());
  std::vector<uint8_t> status(11, 0);
  status[10] = 0x01;
  // The flag is set before own media comes back, so the second poll is held by the flag alone.
  shell.OnLinkRecord(LinkFrame(1, 0, status));
  shell.OnLinkRecord(LinkFrame(0, 0, {0x80}));
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_TRUE(host.started.empty());
  // Waiting does not use up the one restore, so it still happens after the flag clears.
  EXPECT_FALSE(shell.m_bRestored);
  shell.OnLinkRecord(LinkFrame(1, 0, std::vector<uint8_t>(11, 0)));
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_EQ(host.started, std::vector<std::string>{kRouteStart});
}

TEST_F(LauncherTest, SourceProgramsAreNotRestoredByTheShell) {
  for (int32_t code : {2, 3, 4, 0, 42}) {
    // A new pair for each code, because a shell restores only once per run. The host is declared
    // first so that it outlives the shell that works on it.
    FakeHost fresh;
    CHomeShell another{fresh};
    fresh.files[LAST_APP_FILE] = EncodeLastApp(code);
    fresh.programs.insert(kCalculator);
    another.OnTimer(TIMER_APP_POLL);
    EXPECT_TRUE(fresh.started.empty()) << code;
    EXPECT_EQ(another.m_iScreen, SCR_HOME) << code;
  }
}

TEST_F(LauncherTest, UnreadableLastAppRestoresNothing) {
  shell.OnTimer(TIMER_APP_POLL);
  EXPECT_TRUE(host.started.empty());
  // A missing file also counts as the restore done, unlike the waiting cases above.
  EXPECT_TRUE(shell.m_bRestored);
  EXPECT_FALSE(host.debug.empty());
}

TEST_F(LauncherTest, FailedWriteOfLastAppIsReported) {
  host.filesWritable = false;
  host.titles["ZEL_RADIO"] = window(1);
  shell.OnTimer(TIMER_APP_POLL);
  // The last entry is checked because the same poll has already reported the missing file.
  EXPECT_EQ(host.debug.back(), "last.dat create file failed!\r\n");
  EXPECT_EQ(shell.m_iSavedApp, AppCode::APP_RADIO);
}

TEST_F(LauncherTest, IdentificationPollWritesSerialNumOnce) {
  host.StartTimer(TIMER_IDENT_POLL, IDENT_POLL_MS);
  fire(TIMER_IDENT_POLL);
  EXPECT_EQ(host.commandWords(), std::vector<int32_t>{LINK_CMD_INFO_QUERY});
  EXPECT_EQ(host.fileWrites[SERIAL_FILE], 0);

  std::vector<uint8_t> ident(32, 0);
  std::copy_n("ZL42", 4, ident.begin());
  shell.OnLinkRecord(LinkFrame(1, 3, ident));
  fire(TIMER_IDENT_POLL);
  // The text up to the first zero byte, then a space and a line feed, each character as two bytes
  // with the low byte first: 6 characters, 12 bytes.
  EXPECT_EQ(host.files[SERIAL_FILE], (std::vector<uint8_t>{'Z', 0, 'L', 0, '4', 0, '2', 0, ' ', 0, '\n', 0}));
  EXPECT_TRUE(shell.m_bIdentSaved);
  EXPECT_FALSE(host.timerRuns(TIMER_IDENT_POLL));
  EXPECT_EQ(host.commands.size(), 1u);
}

TEST_F(LauncherTest, VersionPollStopsWhenTheVersionArrived) {
  host.StartTimer(TIMER_VERSION_POLL, VERSION_POLL_MS);
  fire(TIMER_VERSION_POLL);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_KEY);
  EXPECT_EQ(host.commands[0].value, 31);
  shell.OnLinkRecord(LinkFrame(0, 9, {'1', '8', '2'}));
  fire(TIMER_VERSION_POLL);
  EXPECT_FALSE(host.timerRuns(TIMER_VERSION_POLL));
  EXPECT_EQ(host.commands.size(), 1u);
}

TEST_F(LauncherTest, ActivationClassifiesTheRunningApplication) {
  host.titles["ZEL_CALENDAR"] = window(1);
  shell.OnActivate();
  EXPECT_EQ(shell.m_iCurApp, AppCode::APP_CALENDAR);
}

}  // namespace
