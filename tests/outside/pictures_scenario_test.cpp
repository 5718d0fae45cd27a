// The picture viewer as the shell restores it, stepped by touch and key frames.
#include "outside_fixture.h"

namespace {

// The viewer is not started directly: the tests write last.dat, boot the shell and let it bring
// the viewer up. From then on the log names the picture being shown, and pixels, windows and sent
// bytes confirm the rest. The file has to be written before bootShell, because the shell acts on
// it while starting.
constexpr const char* kViewer = "\\ResidentFlash\\App\\VIZOreRavivoV2.exe";

class PicturesScenario : public OutsideScenario {
 protected:
  void SetUp() override {
    OutsideScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("VIZOreRavivoV2", kViewer));
    ASSERT_EQ(zel({"image"}).exitCode, 0);  // the sample pictures and the example card
  }
};

TEST_F(PicturesScenario, RestoredViewerShowsTheFlashAndCardPicturesByTouchAndKeys) {
  ASSERT_EQ(zel({"card", "insert", "update"}).exitCode, 0);
  // The number 9 as four little-endian bytes. The length is given because the text holds zero
  // bytes, and the temporary stream closes at the end of the statement, so the file is complete
  // before the shell starts.
  std::ofstream(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary).write("\x09\0\0\0", 4);
  bootShell();
  ASSERT_TRUE(waitWindow("WCE_ZEL_PICTUREVIEWE/ZEL_PICTURE"));
  ASSERT_TRUE(waitForLog("VIZOreRavivoV2\\.exe: \\[PICTURE\\] showing Checks\\.bmp"));
  ASSERT_TRUE(staysInFront("WCE_ZEL_PICTUREVIEWE"));
  // The checks' blue in the middle of the picture area.
  EXPECT_TRUE(eventually([&] {
    const int64_t p = screenPixel(88, 98);
    // The sign test is needed: a failed screenshot gives -1, whose low byte is 255 and whose
    // shifted value is -1, which would pass both colour tests.
    return p >= 0 && (p & 0xFF) > 150 && (p >> 16) < 80;
  }));

  ASSERT_EQ(zel({"tap", "400", "150"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("VIZOreRavivoV2\\.exe: \\[PICTURE\\] showing Sunset\\.bmp"));
  ASSERT_EQ(zel({"tap", "400", "150"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("VIZOreRavivoV2\\.exe: \\[PICTURE\\] showing Rings\\.bmp"));
  ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", "25"}).exitCode, 0);  // LEFT
  // The first tap has already logged this line once, so waiting for the text would succeed at
  // once. Only a second occurrence shows that LEFT stepped back from Rings.
  EXPECT_TRUE(eventually([&] { return countLog("[PICTURE] showing Sunset.bmp") == 2; }));
}

TEST_F(PicturesScenario, BackKeyClosesTheViewerAndHandsTheUnitHome) {
  std::ofstream(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary).write("\x09\0\0\0", 4);
  bootShell();
  ASSERT_TRUE(waitForLog("VIZOreRavivoV2\\.exe: \\[PICTURE\\] showing"));
  ASSERT_TRUE(staysInFront("WCE_ZEL_PICTUREVIEWE"));
  ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", "C7"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "WCE_ZEL_PICTUREVIEWE", "--timeout", "15000"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--tx", "7106000080F7", "--timeout", "15000"}).exitCode, 0);
}

}  // namespace
