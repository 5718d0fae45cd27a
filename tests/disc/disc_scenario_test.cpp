// The disc viewer on a booted board with a disc in the model: started from the home
// screen, its splash and video, the control panel and its commands, the driving
// warning, leaving with and without hand-back, and the picture settings.
#include <gtest/gtest.h>

#include <regex>

#include "shell_scenario.h"

namespace {

using shell_scenario::Screenshot;

constexpr const char* kDisc = "\\ResidentFlash\\App\\ZelDisc.exe";
constexpr const char* kHandBack = "71 06 00 00 80 F7";
constexpr int kPatienceMs = 20000;

// The test disc's colour bars: the top right is blue while the video shows.
bool videoShows(const Screenshot& s) { return s.width && s.at(470, 5) == 0x0000C0; }
// The panel draws its NAVI button over the top left bar.
bool panelShows(const Screenshot& s) { return s.width && s.at(45, 18) != 0xC0C0C0; }

// A tuner status record's data as the link manager forwards it (without the start
// byte), with frame byte 10 (medium 1 present: 0x08) as given.
std::string tunerStatusHex(uint8_t byte10) {
  std::vector<uint8_t> f{0x17, 0x13, 0x01, 0x00, 0, 0, 0, 0, 0, 0, byte10, 0, 0, 0, 0, 0, 0, 0};
  uint8_t sum = 0;
  for (uint8_t b : f) sum = static_cast<uint8_t>(sum + b);
  f.push_back(sum);
  f.push_back(0x55);
  std::string hex;
  char two[3];
  for (uint8_t b : f) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return hex;
}

class DiscScenario : public shell_scenario::HomeShellScenario {
 protected:
  void SetUp() override {
    HomeShellScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZelDisc", kDisc));
  }

  // DVD on the home screen until the viewer's video runs.
  void startFromHome() {
    bootShell();
    for (int tries = 0; tries < 10; ++tries) {
      tap(238, 80);
      if (zel({"wait", "--window", "ZEL_DVD/ZEL_DVD", "--timeout", "3000"}).exitCode == 0) break;
    }
    ASSERT_EQ(zel({"wait", "--window", "ZEL_DVD/ZEL_DVD", "--timeout", "1"}).exitCode, 0);
    ASSERT_TRUE(waitForLog("CIS1: control 0x00230013", kPatienceMs));
    ASSERT_TRUE(videoShows(waitShot(videoShows)));
  }
  void openPanel() {
    tap(100, 100);
    ASSERT_TRUE(panelShows(waitShot(panelShows)));
  }
  // The viewer alone, once it reads its queue (its window comes before).
  void startViewerAlone() {
    ASSERT_NE(start(kDisc), 0u);
    for (auto end = shell_scenario::Clock::now() + std::chrono::milliseconds(kPatienceMs);
         shell_scenario::Clock::now() < end; pause(100))
      if (zel({"queue", "list"}).out.find("ZEL_DVD_MQUEUENAME count=0 readers=1") != std::string::npos) return;
    FAIL() << "the viewer never read its queue";
  }
  // A tuner status straight into the viewer's queue, as the link manager forwards it.
  void writeStatus(uint8_t byte10) {
    ASSERT_EQ(zel({"queue", "write", "ZEL_DVD_MQUEUENAME", "--sender", "1", "--command", "0", "--value", "0", "--data",
                   tunerStatusHex(byte10), "--length", "50"})
                  .exitCode,
              0);
  }
  // The video moves: the first shot the condition accepts, stable or not.
  Screenshot waitShot(const std::function<bool(const Screenshot&)>& condition) {
    for (auto end = shell_scenario::Clock::now() + std::chrono::milliseconds(kPatienceMs);
         shell_scenario::Clock::now() < end; pause(100)) {
      Screenshot now = screenshot();
      if (now.width && condition(now)) return now;
    }
    return {};
  }
  bool viewerRuns() { return zel({"ps"}).out.find("ZelDisc.exe") != std::string::npos; }
  bool waitViewerGone() {
    return waitForPs([](const std::string& ps) { return ps.find("ZelDisc.exe") == std::string::npos; }, kPatienceMs);
  }
  // Board log lines of video input controls with this code.
  std::vector<std::string> videoControls(const std::string& code) {
    std::vector<std::string> out;
    std::string log = zel({"log"}).out;
    std::regex line("CIS1: control " + code + "[^\\n]*");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
      out.push_back(it->str());
    return out;
  }
};

TEST_F(DiscScenario, DvdOnTheHomeScreenStartsTheViewerWithTheVideo) {
  startFromHome();
  // The picture starts a second after the first status, in its two steps.
  std::string log = zel({"log"}).out;
  EXPECT_LT(log.find("CIS1: control 0x00230007"), log.find("CIS1: control 0x00230013"));

  // A second start raises the running viewer and ends with -1.
  ASSERT_NE(start(kDisc), 0u);
  EXPECT_TRUE(
      waitForPs([](const std::string& ps) { return ps.find("ZelDisc.exe ended exit=4294967295") != std::string::npos; },
                kPatienceMs, true));
  EXPECT_TRUE(viewerRuns());
}

TEST_F(DiscScenario, SplashUntilTheFirstStatusThenTheVideoPlane) {
  // Without the link manager no status comes: only the one written to the viewer's queue.
  startViewerAlone();
  Screenshot splash = screenshot();
  ASSERT_TRUE(splash.width);
  EXPECT_FALSE(videoShows(splash));
  EXPECT_TRUE(videoControls("0x0023").empty());

  writeStatus(0x08);
  ASSERT_TRUE(waitForLog("CIS1: control 0x00230013", kPatienceMs));
  EXPECT_TRUE(videoShows(waitShot(videoShows)));
  EXPECT_TRUE(viewerRuns());
}

TEST_F(DiscScenario, WithoutTheVideoInputTheViewerWarnsThenEndsAtTheVideoStart) {
  ASSERT_EQ(zel({"device", "CIS1:", "off"}).exitCode, 0);
  startViewerAlone();
  EXPECT_TRUE(waitForLog("create file error ! ", kPatienceMs));
  writeStatus(0x08);
  EXPECT_TRUE(waitForLog("ZelDisc.exe: ######### INVALID_HANDLE_VALUE == hCISHndl", kPatienceMs));
  EXPECT_TRUE(waitViewerGone());
}

TEST_F(DiscScenario, NextOnThePanelSendsItsCommandAndTheCurrentMediumClosesThePanel) {
  startFromHome();
  openPanel();
  tap(230, 250);
  ASSERT_TRUE(waitTx("76 04 14 8E"));
  EXPECT_TRUE(panelShows(screenshot())) << "the panel stays";
  EXPECT_NE(zel({"mcu", "get", "player"}).out.find("chapter=2"), std::string::npos);

  tap(278, 18);  // the disc, which plays
  EXPECT_TRUE(videoShows(waitShot(videoShows)));
  EXPECT_EQ(linkLog().find("tx 71 07 00 00 20"), std::string::npos) << "no medium command";
}

TEST_F(DiscScenario, CommandKeepsThePanelTenSecondsMore) {
  startFromHome();
  openPanel();
  pause(2000);
  tap(230, 250);
  ASSERT_TRUE(waitTx("76 04 14 8E"));
  // The panel's time-out hides it: the one picture hidden after the command.
  ASSERT_TRUE(waitForLog("ZelDisc.exe: \\[RIDEVU\\] ClearScreen", kPatienceMs));
  const auto sent = shell_scenario::stampsOf(linkLog(), "tx 76 04 14 8E");
  const auto hidden = shell_scenario::stampsOf(zel({"log"}).out, "ZelDisc.exe: \\[RIDEVU\\] ClearScreen");
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_GE(hidden[0] - sent[0], 9900) << "ten seconds from the command, not from the opening";
}

TEST_F(DiscScenario, VolumeShowsTheViewersOwnBoxOverTheVideo) {
  startFromHome();
  ASSERT_EQ(zel({"key", "VOLUP"}).exitCode, 0);
  // The box's dark field at its place, where the video shows a bright bar.
  auto boxShows = [](const Screenshot& s) {
    const uint32_t p = s.at(170, 112);
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  };
  EXPECT_TRUE(waitShot([&](const Screenshot& s) { return s.width && boxShows(s); }).width);
  EXPECT_EQ(zel({"log"}).out.find("DisplayOsd OSD NO ==>[ 20 ]"), std::string::npos)
      << "the on-screen display stays out of the video";
}

TEST_F(DiscScenario, DrivingWarningWhileTheCarMoves) {
  startFromHome();
  ASSERT_EQ(zel({"mcu", "set", "brake", "off"}).exitCode, 0);
  ASSERT_EQ(zel({"mcu", "set", "moving", "on"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("CIS1: control 0x00040174", kPatienceMs));
  // The warning picture stands still where the video moved.
  Screenshot warning = stableScreen();
  ASSERT_TRUE(warning.width);
  EXPECT_FALSE(videoShows(warning));

  ASSERT_EQ(zel({"mcu", "set", "moving", "off"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("CIS1: control 0x00040178", kPatienceMs));
  EXPECT_TRUE(videoShows(waitShot(videoShows)));
}

TEST_F(DiscScenario, NoMediumAfterTheFirstSecondLeavesWithHandBack) {
  startFromHome();
  ASSERT_EQ(linkLog().find("tx " + std::string(kHandBack)), std::string::npos);
  ASSERT_EQ(zel({"mcu", "set", "disc", "off"}).exitCode, 0);
  EXPECT_TRUE(waitViewerGone());
  EXPECT_TRUE(waitTx(kHandBack));
}

TEST_F(DiscScenario, NoMediumDuringTheFirstSecondKeepsTheViewer) {
  startViewerAlone();
  // At once: a status without any medium.
  writeStatus(0x00);
  // It was handled (the video starts a second after it) and the viewer stayed.
  ASSERT_TRUE(waitForLog("CIS1: control 0x00230013", kPatienceMs));
  EXPECT_TRUE(viewerRuns());
}

TEST_F(DiscScenario, NavigationButtonLeavesWithoutHandBack) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\IGO\\RouteStart.exe"));
  startFromHome();
  openPanel();
  tap(40, 18);
  EXPECT_TRUE(waitForLog("started \\\\ResidentFlash\\\\IGO\\\\RouteStart.exe", kPatienceMs));
  EXPECT_TRUE(waitViewerGone());
  EXPECT_TRUE(waitTx("71 06 01 00 40 B8"));  // navigation started
  EXPECT_EQ(linkLog().find("tx " + std::string(kHandBack)), std::string::npos);
}

TEST_F(DiscScenario, BrightnessStopsAtFourteenAndResetAppliesTheFiveValues) {
  startFromHome();
  openPanel();
  tap(30, 130);  // the screen symbol: the settings page
  ASSERT_TRUE(waitForLog("CIS1: control 0x00040160", kPatienceMs));
  for (int value = 8; value <= 14; ++value) {
    tap(210, 95);
    char line[64];
    std::snprintf(line, sizeof line, "CIS1: control 0x0004016C in %02X 00", value);
    ASSERT_TRUE(waitForLog(line, kPatienceMs)) << value;
  }
  tap(210, 95);  // at 14: nothing
  tap(400, 15);  // reset
  ASSERT_TRUE(waitForLog("CIS1: control 0x0004015C", kPatienceMs));
  EXPECT_EQ(videoControls("0x00040144").size(), 7u) << "no call for the eighth touch";

  // The five follow-up calls after the reset and its read, once the last has come.
  for (auto end = shell_scenario::Clock::now() + std::chrono::seconds(20); shell_scenario::Clock::now() < end;) {
    std::string log = zel({"log"}).out;
    std::string after = log.substr(log.find("CIS1: control 0x0004015C"));
    size_t applies = 0;
    for (size_t at = after.find("0x0004016C"); at != std::string::npos; at = after.find("0x0004016C", at + 1))
      ++applies;
    if (applies >= 5) {
      EXPECT_EQ(applies, 5u);
      EXPECT_LT(after.find("0x00040160"), after.find("0x0004016C")) << "read before the five";
      EXPECT_NE(zel({"log"}).out.find("CIS1: control 0x0004016C in 07 00"), std::string::npos);
      return;
    }
    pause(100);
  }
  FAIL() << "five follow-up calls after the reset";
}

}  // namespace
