// Navigation as the suite drives it: started from the home screen through its
// launcher, hidden and closed by the unit's keys, told of a source change.
#include "outside_fixture.h"

namespace {

constexpr const char* kNavigation = "iGO 2006";

class NavigationScenario : public OutsideScenario {
 protected:
  // NAVI on the home screen: navigation comes up in front, and the shell counts it as
  // the running application.
  void startFromHome() {
    // A failed ASSERT returns only from the function it stands in, so the wrapper is what stops
    // this helper when bootShell fails.
    ASSERT_NO_FATAL_FAILURE(bootShell());
    ASSERT_EQ(zel({"tap", "80", "80"}).exitCode, 0);
    ASSERT_TRUE(waitWindow(kNavigation));
    ASSERT_TRUE(staysInFront(kNavigation)) << zel({"windows"}).out;
    ASSERT_TRUE(eventually([&] { return lastApp() == 1; }));
  }
  void keyFrame(int code) {
    // Room for two hex digits and the terminator: 211 becomes "D3". A code above 255 would be cut
    // short, 256 to "10".
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", code);
    ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", hex}).exitCode, 0);
  }
};

TEST_F(NavigationScenario, NaviOnTheHomeScreenStartsItThroughTheLauncher) {
  startFromHome();
  const std::string log = boardOutput();
  const size_t launcher = log.find("started \\ResidentFlash\\IGO\\RouteStart.exe");
  const size_t navigation = log.find("started \\ResidentFlash\\IGO\\igopna.exe");
  ASSERT_NE(launcher, std::string::npos);
  ASSERT_NE(navigation, std::string::npos);
  // npos is the largest size_t, so without the two checks before it this comparison would also
  // pass when navigation never started.
  EXPECT_LT(launcher, navigation);
}

TEST_F(NavigationScenario, NaviKeyHidesItWhileInFront) {
  startFromHome();
  ASSERT_EQ(zel({"key", "NAVI"}).exitCode, 0);
  EXPECT_TRUE(eventually([&] { return !visible(kNavigation); })) << zel({"windows"}).out;
  // The window is still listed, so the key hid it and did not close it.
  EXPECT_FALSE(windowLine(kNavigation).empty());
}

TEST_F(NavigationScenario, ZoomKeyFramesArriveAsKeyDownThenKeyUp) {
  startFromHome();
  for (int code : {211, 212}) {
    keyFrame(code);
    const std::string down = "[igopna] WM_KEYDOWN " + std::to_string(code);
    const std::string up = "[igopna] WM_KEYUP " + std::to_string(code);
    // The key-up line is awaited because it comes last: a log read after it holds the key-down
    // line too.
    ASSERT_TRUE(waitForLog("igopna\\.exe: \\[igopna\\] WM_KEYUP " + std::to_string(code)));
    const std::string log = boardOutput();
    ASSERT_NE(log.find(down), std::string::npos);
    EXPECT_LT(log.find(down), log.find(up));
  }
}

TEST_F(NavigationScenario, BackKeyFrameClosesIt) {
  startFromHome();
  // 199 goes out as "C7".
  keyFrame(199);
  EXPECT_TRUE(waitForLog("igopna\\.exe: \\[igopna\\] WM_DESTROY"));
  EXPECT_EQ(zel({"wait", "--gone", kNavigation, "--timeout", "15000"}).exitCode, 0);
}

TEST_F(NavigationScenario, RadioSourceReportTellsItWithMessageC3) {
  startFromHome();
  ASSERT_EQ(zel({"frame", "--group", "0", "--sub", "0", "--data", "40"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("igopna\\.exe: \\[igopna\\] message 0xC3"));
}

}  // namespace
