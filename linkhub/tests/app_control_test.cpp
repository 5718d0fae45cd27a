/*
 * Checks how a source mask leads to a started program or to a new current window, and which frames
 * the MP3 pause state sends. The recording environment supplies the process list, the windows and
 * the failures, and keeps the started paths, posted messages, notices and frames that the tests
 * then compare.
 */
#include "hub_fixture.h"

namespace {

class Control : public HubTest {};

TEST_F(Control, StartsTheSourceProgramWhenNotRunning) {
  // None of the source programs is in the list, so each call has to start one.
  env.processes = {"nk.exe", "ZelHome.exe", "LinkHub.exe"};
  EXPECT_TRUE(control.startSourceProgram(0x20));
  EXPECT_EQ(env.started, std::vector<std::string>{"ResidentFlash\\App\\ZelDisc.exe"});
  EXPECT_TRUE(control.startSourceProgram(0x40));
  EXPECT_TRUE(control.startSourceProgram(0x08));
  EXPECT_EQ(env.started.back(), "ResidentFlash\\App\\VEZUDO.exe");
}

TEST_F(Control, NothingStartedWhileRunningWhateverTheCase) {
  // Process names are compared without regard to case, so this entry counts as ZelDisc.exe.
  env.processes = {"zeldisc.EXE"};
  EXPECT_FALSE(control.startSourceProgram(0x20));
  EXPECT_TRUE(env.started.empty());
}

TEST_F(Control, FailedStartIsReported) {
  env.startSucceeds = false;
  EXPECT_FALSE(control.startSourceProgram(0x40));
}

TEST_F(Control, FailedSnapshotNotifiesAndCountsAsNotRunning) {
  env.snapshotFails = true;
  EXPECT_FALSE(control.isRunning("ZelTuner.exe"));
  EXPECT_EQ(env.notices, std::vector<std::string>{"invalid handle"});
}

TEST_F(Control, UnknownMaskStartsNothing) {
  for (uint8_t mask : {0x00, 0x10, 0x60, 0xFF}) EXPECT_FALSE(control.startSourceProgram(mask)) << int(mask);
  EXPECT_TRUE(env.started.empty());
}

// Mask 0x80 starts no program. With the shell and the calendar open, the calendar becomes current
// and gets no message; once a radio window exists too, the radio is sent one message and the other
// two none.
TEST_F(Control, OwnMediaMakesTheLastOwnMediaWindowCurrent) {
  HWND shell = env.addWindow("ZEV_OZUZMENU");
  HWND calendar = env.addWindow("ZEL_CALENDAR");
  EXPECT_TRUE(control.startSourceProgram(0x80));
  EXPECT_EQ(registry.currentApp(), APP_CALENDAR);
  EXPECT_EQ(registry.currentWindow(), calendar);
  EXPECT_TRUE(env.posted.empty());

  HWND radio = env.addWindow("ZEL_RADIO");
  EXPECT_TRUE(control.startSourceProgram(0x80));
  EXPECT_EQ(env.postedTo(radio).size(), 1u);
  EXPECT_TRUE(env.postedTo(shell).empty());
  EXPECT_TRUE(env.postedTo(calendar).empty());
}

TEST_F(Control, Mp3PauseAndPlayFrames) {
  control.setMp3Paused(true);
  control.setMp3Paused(false);
  ASSERT_EQ(env.frames.size(), 2u);
  // The second byte is the frame's length, 6, and the last is the sum of those before it: 0x71 +
  // 0x06 + 0x01 + 0x00 + 0x3C = 0xB4.
  EXPECT_EQ(env.frames[0], Bytes({0x71, 0x06, 0x01, 0x00, 0x3C, 0xB4}));
  EXPECT_EQ(env.frames[1], Bytes({0x71, 0x06, 0x01, 0x00, 0x3E, 0xB6}));
}

}  // namespace
