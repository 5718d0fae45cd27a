// The music player as the shell restores it and the link manager carries its pause
// and play to the microcontroller.
#include "outside_fixture.h"

namespace {

constexpr const char* kPlayer = "\\ResidentFlash\\App\\ZE3voduzuR2.exe";

class MusicScenario : public OutsideScenario {
 protected:
  void SetUp() override {
    OutsideScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZE3voduzuR2", kPlayer));
    ASSERT_EQ(zel({"image"}).exitCode, 0);  // the sample music
  }
  // last.dat 6 at boot: the shell starts the player, which plays the first track.
  void restorePlayer() {
    std::ofstream(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary).write("\x06\0\0\0", 4);
    ASSERT_NO_FATAL_FAILURE(bootShell());
    ASSERT_TRUE(waitWindow("ZEL_MUSIC/ZEL_MP3"));
    ASSERT_TRUE(waitForLog("ZE3voduzuR2\\.exe: \\[MP3\\] playing Chime\\.wav"));
    ASSERT_TRUE(staysInFront("ZEL_MUSIC"));
  }
};

TEST_F(MusicScenario, RestoredPlayerBecomesCurrentAndTakesKeyFrames) {
  restorePlayer();
  EXPECT_TRUE(waitForLog("ZE3voduzuR2\\.exe: PlaySound \\d+ bytes of WAVE data from memory"));
  ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", "27"}).exitCode, 0);  // RIGHT
  EXPECT_TRUE(waitForLog("ZE3voduzuR2\\.exe: \\[MP3\\] playing Low Hum\\.wav"));
}

TEST_F(MusicScenario, LeavingAndRaisingThePlayerSendPauseAndPlay) {
  restorePlayer();
  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  ASSERT_TRUE(eventually([&] { return inFront("ZEV_OZUZMENU"); }));
  EXPECT_EQ(zel({"wait", "--tx", "710601003CB4", "--timeout", "15000"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("ZE3voduzuR2\\.exe: \\[MP3\\] paused"));

  ASSERT_NE(start(kPlayer), 0u);  // the running one is raised
  ASSERT_TRUE(eventually([&] { return inFront("ZEL_MUSIC"); }));
  EXPECT_EQ(zel({"wait", "--tx", "710601003EB6", "--timeout", "15000"}).exitCode, 0);
}

}  // namespace
