// The AV-input program as the link manager runs it for source 0x08.
#include "outside_fixture.h"

namespace {

constexpr const char* kAvInput = "\\ResidentFlash\\App\\VEZUDO.exe";

class AvInputScenario : public OutsideScenario {
 protected:
  void SetUp() override {
    OutsideScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("VEZUDO", kAvInput));
  }
  // The grass beside the road of the AV input's picture: green above all.
  bool avPictureShows() {
    const int64_t grass = screenPixel(20, 200);
    if (grass < 0) return false;
    const int r = int(grass >> 16), g = int(grass >> 8 & 0xFF), b = int(grass & 0xFF);
    return g > r + 15 && g > b + 15;
  }
};

TEST_F(AvInputScenario, AvInButtonStartsTheProgramAndItsPictureShows) {
  bootShell();
  ASSERT_FALSE(avPictureShows());
  ASSERT_EQ(zel({"tap", "80", "180"}).exitCode, 0);
  ASSERT_EQ(zel({"wait", "--tx", "7106000008", "--timeout", "15000"}).exitCode, 0);
  ASSERT_TRUE(waitWindow("ZEL_AUX/ZEL_AUX"));
  ASSERT_TRUE(waitForLog("VEZUDO\\.exe: \\[AUX\\] video on"));
  EXPECT_TRUE(eventually([&] { return avPictureShows(); }));
}

TEST_F(AvInputScenario, HomeKeyHandsTheUnitBackToTheShell) {
  bootShell();
  ASSERT_EQ(zel({"mcu", "set", "source", "av"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("VEZUDO\\.exe: \\[AUX\\] video on"));
  // The key reaches the program only while it is in front.
  ASSERT_TRUE(staysInFront("ZEL_AUX"));
  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_AUX", "--timeout", "15000"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--tx", "7106000080F7", "--timeout", "15000"}).exitCode, 0);
  EXPECT_TRUE(eventually([&] { return !avPictureShows(); }));
}

}  // namespace
