/*
 * Covers the system information screen, the factory reset reached from it, and the update button
 * on the settings menu. Touches drive the shell, and the fake host supplies folders, memory
 * figures and the signature answer while recording deletions, file writes, started programs and
 * events. The reset deletes matching files before it restarts, and the update writes its report
 * before the program check.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

constexpr POINT kBack{450, 25}, kReset{380, 20}, kYes{150, 155}, kNo{340, 155}, kUpdate{100, 30};

class SysInfoScreenTest : public ShellTest {
 protected:
  void open() {
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    shell.RunAction(4);
  }
  void tap(POINT p) { touch(p.x, p.y); }
};

// The figures are fetched again for each paint, so two paints make two reads. The 2048 bytes are
// added to a physical memory of zero and appear as 2 KB.
TEST_F(SysInfoScreenTest, TwoColumnsWithTheFiguresReadOnEveryPaint) {
  open();
  host.figures = SystemFigures{true, 5, 0, 0, 0, 2048, 0};
  shell.m_system.m_strRadioVersion = "01.08.02";
  paint();
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].rect.left, 60);
  EXPECT_EQ(canvas.texts[1].rect.left, 172);
  EXPECT_EQ(canvas.texts[1].rect.bottom, 190);
  EXPECT_EQ(canvas.texts[0].height, 13);
  EXPECT_EQ(canvas.texts[1].format, DT_LEFT | DT_TOP);
  EXPECT_NE(canvas.texts[1].text.find("2 KB \n"), std::string::npos);
  EXPECT_NE(canvas.texts[1].text.find("v01.08.02  \n"), std::string::npos);
  paint();
  EXPECT_EQ(host.figureReads, 2);
}

// The empty event list shows that opening the confirmation and answering NO starts no reset.
TEST_F(SysInfoScreenTest, ResetAndNoLeadBackBackLeadsToTheMenu) {
  open();
  tap(kReset);
  EXPECT_EQ(shell.m_iScreen, SCR_RESET);
  EXPECT_EQ(shell.m_iBgBmp, IDB_RESET_BG);
  tap(kNo);
  EXPECT_EQ(shell.m_iScreen, SCR_SYSINFO);
  tap(kBack);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(SysInfoScreenTest, FactoryResetDeletesTheSettingsByTheStartOfTheirNameThenRestarts) {
  // Names match by their beginning and by case: last.dat.bak goes, LAST.DAT stays. The serial
  // number file and the App folder match nothing and must survive.
  host.folders["\\ResidentFlash"] = {
      {"last.dat.bak", 0x20, 4},   {"LAST.DAT", 0x20, 4}, {"TimeSystem.bin", 0x20, 2}, {"igo.db-old", 0x20, 9},
      {"SerialNum.bin", 0x20, 68}, {"App", 0x10, 0},      {"cam_set_DVD.dat", 0x20, 1}};
  open();
  tap(kReset);
  tap(kYes);
  EXPECT_EQ(host.deleted,
            (std::vector<std::string>{"\\ResidentFlash\\last.dat.bak", "\\ResidentFlash\\TimeSystem.bin",
                                      "\\ResidentFlash\\igo.db-old", "\\ResidentFlash\\cam_set_DVD.dat"}));
  // Navigation has to be ended before the restart is asked for.
  EXPECT_EQ(host.events, (std::vector<std::string>{"end navigation", "restart"}));
  EXPECT_EQ(paint().back(), (Drawn{IDB_RESET_DONE, 0, 0}));
  // The finished picture stays on top even if the screen changes while the restart is pending.
  shell.GoScreen(SCR_HOME, IDB_HOME_BG);
  EXPECT_EQ(paint().back(), (Drawn{IDB_RESET_DONE, 0, 0}));
}

class UpdateTest : public ShellTest {
 protected:
  // Gives the update a program to start and a navigation folder with one file, enough for exactly
  // one listing block in the report.
  void SetUp() override {
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    host.programs.insert("\\ResidentFlash\\cardflash.exe");
    host.folders["\\ResidentFlash\\igo"] = {{"a.txt", 0x20, 1}};
  }
};

// The second touch falls within the lock, so there is one report, one check and one start. The
// report is a 1024-byte header plus one 4096-byte listing. The check names the program on the
// card, while the one started is in the flash folder.
TEST_F(UpdateTest, WritesTheReportCopiesItToTheCardAndRunsTheCheckedCopyOnceInThreeSeconds) {
  touch(kUpdate.x, kUpdate.y);
  touch(kUpdate.x, kUpdate.y);
  EXPECT_EQ(host.fileWrites["\\ResidentFlash\\Examine.txt"], 1);
  EXPECT_EQ(host.files["\\ResidentFlash\\Examine.txt"].size(), 1024u + 4096u);
  EXPECT_EQ(host.files["\\Storage Card\\Examine.txt"], host.files["\\ResidentFlash\\Examine.txt"]);
  EXPECT_EQ(host.verifiedAsked, std::vector<std::string>{"\\Storage Card\\__swup__\\cardflash.exe"});
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\cardflash.exe"});
  // Once the lock timer has fired, the button works again.
  fire(TIMER_UPDATE_LOCK);
  touch(kUpdate.x, kUpdate.y);
  EXPECT_EQ(host.started.size(), 2u);
}

TEST_F(UpdateTest, AnUnsignedProgramRunsNothingAndShowsTheMissingProgramPicture) {
  host.updateSigned = false;
  touch(kUpdate.x, kUpdate.y);
  EXPECT_TRUE(host.started.empty());
  EXPECT_EQ(paint().back(), (Drawn{IDB_WARN_NO_PROGRAM, 0, 0}));
  EXPECT_EQ(host.fileWrites["\\ResidentFlash\\Examine.txt"], 1);  // the report is written first
}

// A failed report write must not block the update: no file exists afterwards, but the program is
// still started.
TEST_F(UpdateTest, WithoutAReportTheUpdateStillStarts) {
  host.filesWritable = false;
  touch(kUpdate.x, kUpdate.y);
  EXPECT_TRUE(host.files.empty());
  EXPECT_EQ(host.started.size(), 1u);
}

}  // namespace
