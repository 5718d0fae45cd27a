// The home shell on a booted board with the real link manager and display program,
// and the board's "SPI0:" with its built-in microcontroller model: touches and keys
// go in through the board, what the shell asks for comes out as frames on the link.
#include "shell_scenario.h"

namespace {

using namespace shell_scenario;

TEST_F(HomeShellScenario, HomeScreenAtBootAndThePressedPicture) {
  bootShell();
  const uint32_t radioFace = home.at(340, 100);
  const uint32_t background = home.at(240, 135);  // between the rows
  EXPECT_NE(radioFace, background);

  ASSERT_EQ(zel({"touch", "down", "400", "80"}).exitCode, 0);
  Screenshot pressed = waitScreen([&](const Screenshot& s) { return s.at(340, 100) != radioFace; });
  ASSERT_TRUE(pressed.width);
  // The pressed picture 133 at (334, 35), the rest of the frame as it was.
  EXPECT_EQ(differ(home, pressed, Rect{334, 35, 461, 122}).outside, 0);
  ASSERT_EQ(zel({"touch", "up", "400", "80"}).exitCode, 0);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == home; }).width);
}

TEST_F(HomeShellScenario, RadioTouchSendsTheSourceFrame) {
  bootShell();
  tap(400, 80);
  EXPECT_TRUE(waitTx(kRadioFrame));
  EXPECT_EQ(countTx("71 06 00 00 40 B7"), 1u) << linkLog();
}

TEST_F(HomeShellScenario, TouchesInTheSecondAfterAMenuActionAreDropped) {
  bootShell();
  tap(400, 80);
  tap(400, 80);  // within the second on any machine that is not stalled
  ASSERT_TRUE(waitTx(kRadioFrame));
  for (int tries = 0; tries < 30 && countTx("71 06 00 00 40 B7") < 2; ++tries) tap(400, 80);
  auto sent = stampsOf(linkLog(), "tx 71 06 00 00 40 B7");
  ASSERT_GE(sent.size(), 2u) << linkLog();
  // The second frame came from a touch after the lock had ended.
  EXPECT_GE((sent[1] - sent[0] + 86400000) % 86400000, 950) << linkLog();
}

TEST_F(HomeShellScenario, ExitCornersInTheWrongOrderKeepTheShell) {
  bootShell();
  for (auto [x, y] : {std::pair{10, 10}, {470, 10}, {470, 260}, {10, 260}}) tap(x, y);
  // The shell still answers: a touch on RADIO is still taken.
  for (int i = 0; i < 30 && countTx("71 06 00 00 40 B7") == 0; ++i) tap(400, 80);
  EXPECT_TRUE(waitTx(kRadioFrame, 1000));
  EXPECT_TRUE(shellRuns());
}

TEST_F(HomeShellScenario, ExitCornersInTheRightOrderEndTheShell) {
  bootShell();
  for (auto [x, y] : {std::pair{10, 10}, {470, 260}, {470, 10}, {10, 260}}) tap(x, y);
  EXPECT_TRUE(waitForShellEnd());
}

TEST_F(HomeShellScenario, DvdWithoutADiscShowsTheNoDiscPictureForTwoSecondsAndSendsNothing) {
  bootShell();
  for (const char* medium : {"disc", "case", "card"}) ASSERT_EQ(zel({"mcu", "set", medium, "off"}).exitCode, 0);
  // Two tuner reports without a disc have reached the shell.
  const std::string noDisc = "pty=10 RDS\n";
  ASSERT_TRUE(waitLink(noDisc, 2)) << linkLog();

  const auto tapped = Clock::now();
  tap(200, 80);
  Screenshot warning = waitScreen([&](const Screenshot& s) {
    return differ(home, s, Rect{0, 0, 480, 272}).inside > 480 * 272 / 4;
  });
  ASSERT_TRUE(warning.width);
  tap(400, 80);
  const bool tapDuringWarning = screenshot() == warning;
  Screenshot back = waitScreen([&](const Screenshot& s) { return s == home; });
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tapped).count();
  EXPECT_TRUE(back.width);
  EXPECT_GE(shown, 1950);
  EXPECT_EQ(countTx("71 06 00 00 20"), 0u) << linkLog();
  if (tapDuringWarning) {
    EXPECT_EQ(countTx("71 06 00 00 40 B7"), 0u) << linkLog();
  }

  // A missing program has a picture of its own: NAVI's launcher is not installed.
  Screenshot missing = tapUntil(80, 80, [&](const Screenshot& s) { return s != home && s != warning; });
  EXPECT_TRUE(missing.width);
}

TEST_F(HomeShellScenario, UtilityMenuAndBackToHome) {
  bootShell();
  Screenshot utility = openUtilityMenu();
  ASSERT_TRUE(utility.width);
  EXPECT_TRUE(tapUntil(430, 30, [&](const Screenshot& s) { return s == home; }).width);
}

TEST_F(HomeShellScenario, FirstArrowKeyShowsTheCursorOnNaviAndUpMovesItToAvIn) {
  bootShell();
  key(39);
  Screenshot onNavi = waitScreen([&](const Screenshot& s) { return s != home; });
  ASSERT_TRUE(onNavi.width);
  Difference navi = differ(home, onNavi, kNavi);
  EXPECT_GT(navi.inside, 1000);
  EXPECT_EQ(navi.outside, 0);

  key(38);
  Screenshot onAvIn = waitScreen([&](const Screenshot& s) { return s != onNavi; });
  ASSERT_TRUE(onAvIn.width);
  Difference avIn = differ(home, onAvIn, kAvIn);
  EXPECT_GT(avIn.inside, 1000);
  EXPECT_EQ(avIn.outside, 0);
}

TEST_F(HomeShellScenario, BackKeyFrameLeavesTheUtilityMenu) {
  bootShell();
  ASSERT_TRUE(openUtilityMenu().width);
  key(199);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == home; }).width);
}

TEST_F(HomeShellScenario, RadioSourceReportOnASettingsScreenReturnsToTheSettingsMenu) {
  bootShell();
  Screenshot setup = tapUntil(400, 180, [&](const Screenshot& s) { return s != home; });
  ASSERT_TRUE(setup.width);
  Screenshot sound = tapUntil(90, 100, [&](const Screenshot& s) { return s != setup; });
  ASSERT_TRUE(sound.width);
  ASSERT_EQ(zel({"mcu", "set", "source", "radio"}).exitCode, 0);
  ASSERT_TRUE(waitLink("source-report src=radio"));
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == setup; }).width);
}

TEST_F(HomeShellScenario, AudioKeyShowsTheSoundPageAndTheSecondPressReturnsToTheSettingsMenu) {
  bootShell();
  Screenshot setup = tapUntil(400, 180, [&](const Screenshot& s) { return s != home; });
  ASSERT_TRUE(setup.width);
  const size_t queries = countTx("71 06 00 01 0C 84");
  key(192);
  Screenshot sound = waitScreen([&](const Screenshot& s) { return s != setup; });
  ASSERT_TRUE(sound.width);
  EXPECT_NE(sound, home);
  EXPECT_TRUE(waitLink("tx 71 06 00 01 0C 84", queries + 1));  // the sound page asks for the audio status
  key(192);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == setup; }).width);
  // The source is the unit's own media: the video picture was not stopped.
  EXPECT_EQ(countTx("71 06 01 00 40"), 0u) << linkLog();
}

TEST_F(HomeShellScenario, AudioKeyOverTheRadioStopsThePictureAndItsReturnShowsHome) {
  bootShell();
  ASSERT_EQ(zel({"mcu", "set", "source", "radio"}).exitCode, 0);
  ASSERT_TRUE(waitLink("source-report src=radio"));
  Screenshot afterReport = stableScreen();
  key(192);
  // KEY 33 three times, 50 ms apart.
  ASSERT_TRUE(waitLink("tx 71 06 01 00 40", 3)) << linkLog();
  auto stops = stampsOf(linkLog(), "tx 71 06 01 00 40");
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_GE(stops[2] - stops[0], 95);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s != afterReport; }).width);
  key(192);
  EXPECT_TRUE(waitLink("tx 71 06 01 00 41")) << linkLog();
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == home; }).width);
}

TEST_F(HomeShellScenario, SettingSendsTheDualFrameWithTheRearVolume) {
  bootShell();
  ASSERT_EQ(zel({"mcu", "set", "rearvolume", "29"}).exitCode, 0);
  ASSERT_TRUE(waitLink("second-zone OFF rear=29"));
  tap(400, 180);
  EXPECT_TRUE(waitTx("71070008011D9E")) << linkLog();
}

TEST_F(HomeShellScenario, SecondShellExitsWithMinusOneBeforeStartingAnything) {
  bootShell();
  unsigned second = start(kShell);
  ASSERT_NE(second, 0u);
  std::string ended = std::to_string(second) + " ZelHome.exe ended exit=" + std::to_string(uint32_t(-1));
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(ended) != std::string::npos; }, 15000, true));
  // Only the first shell started the two programs.
  std::string log = boardOutput();
  for (const char* program : {"LinkHub.exe", "RidEvu.exe"}) {
    const std::string started = std::string("started \\ResidentFlash\\App\\") + program;
    size_t starts = 0;
    for (size_t at = log.find(started); at != std::string::npos; at = log.find(started, at + 1)) ++starts;
    EXPECT_EQ(starts, 1u) << program;
  }
}

TEST_F(HomeShellScenario, SerialNumberFileHoldsTheFullIdentification) {
  bootShell();
  // The model's identification uses all 32 bytes, with no terminator.
  const std::string serial = zel({"mcu", "get", "serial"}).out.substr(7, 32);
  ASSERT_EQ(serial.size(), 32u);
  std::string expected;
  for (char c : serial + " \n") expected += std::string{c, '\0'};
  std::string content;
  for (auto end = Clock::now() + std::chrono::seconds(15); Clock::now() < end && content != expected;) {
    pause(100);
    std::ifstream in(hostPath("\\ResidentFlash\\SerialNum.bin"), std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(content, expected);
}

TEST_F(HomeShellScenario, LastAppSevenWithoutTheCalculatorWarnsThenShowsTheUtilityMenu) {
  // The device image holds the built calculator.
  std::filesystem::remove(hostPath("\\ResidentFlash\\App\\RidEdiruzO2.exe"));
  writeLastApp(7);
  bootShell();
  // Every screen until one stays for longer than a warning does.
  std::vector<Screenshot> shown = screensUntilSettled(3000);
  ASSERT_FALSE(shown.empty());

  // The references: home, the utility menu, and the missing-program picture of
  // NAVI, whose launcher is not installed either.
  key(195);
  home = waitScreen([&](const Screenshot& s) { return s != shown.back(); });
  ASSERT_TRUE(home.width);
  Screenshot utility = openUtilityMenu();
  ASSERT_TRUE(utility.width);
  ASSERT_TRUE(tapUntil(430, 30, [&](const Screenshot& s) { return s == home; }).width);
  Screenshot missing = tapUntil(80, 80, [&](const Screenshot& s) { return s != home; });
  ASSERT_TRUE(missing.width);

  EXPECT_TRUE(shown.back() == utility);
  EXPECT_NE(std::find(shown.begin(), shown.end(), missing), shown.end());
  EXPECT_EQ(boardOutput().find("RidEdiruzO2.exe"), std::string::npos);
  EXPECT_EQ(lastApp(), std::string("\x07\0\0\0", 4));
}

TEST_F(HomeShellScenario, LastAppSevenStartsTheCalculator) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\RidEdiruzO2.exe"));
  writeLastApp(7);
  bootShell();
  EXPECT_TRUE(waitForLog("started \\\\ResidentFlash\\\\App\\\\RidEdiruzO2\\.exe"));
  // No calculator window appeared, so the code in the file stays.
  EXPECT_EQ(lastApp(), std::string("\x07\0\0\0", 4));
}

TEST_F(HomeShellScenario, LastAppIsRestoredOnlyOnceTheSourceIsTheUnitsOwnMedia) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\RidEdiruzO2.exe"));
  ASSERT_EQ(zel({"mcu", "set", "source", "radio"}).exitCode, 0);
  writeLastApp(7);
  bootShell();
  ASSERT_TRUE(waitLink("source-report src=radio", 2));
  // Several polls of the shell pass while the radio plays.
  screensUntilSettled(3000);
  EXPECT_EQ(boardOutput().find("RidEdiruzO2.exe"), std::string::npos);
  ASSERT_EQ(zel({"mcu", "set", "source", "media"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("started \\\\ResidentFlash\\\\App\\\\RidEdiruzO2\\.exe"));
}

TEST_F(HomeShellScenario, LastAppWaitsWhileTheMicrocontrollerSuppressesTheRestore) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\RidEdiruzO2.exe"));
  ASSERT_EQ(zel({"mcu", "set", "norestore", "on"}).exitCode, 0);
  writeLastApp(7);
  bootShell();
  screensUntilSettled(3000);
  EXPECT_EQ(boardOutput().find("RidEdiruzO2.exe"), std::string::npos);
  ASSERT_EQ(zel({"mcu", "set", "norestore", "off"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("started \\\\ResidentFlash\\\\App\\\\RidEdiruzO2\\.exe"));
}

// The registration gives up on a manager whose process has gone instead of waiting
// the ten seconds its window may take; the restore waits for nothing else.
TEST_F(HomeShellScenario, LastAppIsRestoredWithoutWaitingForALinkManagerThatEndedAtOnce) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\LinkHub.exe"));
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\RidEdiruzO2.exe"));
  writeLastApp(7);
  ASSERT_NE(start(kShell), 0u);
  ASSERT_TRUE(waitForLog("started \\\\ResidentFlash\\\\App\\\\RidEdiruzO2\\.exe", 20000));
  const auto shell = stampsOf(boardOutput(), "board: started \\\\ResidentFlash\\\\App\\\\ZelHome\\.exe");
  const auto calculator = stampsOf(boardOutput(), "board: started \\\\ResidentFlash\\\\App\\\\RidEdiruzO2\\.exe");
  ASSERT_EQ(shell.size(), 1u);
  ASSERT_EQ(calculator.size(), 1u);
  EXPECT_LT((calculator[0] - shell[0] + 86400000) % 86400000, 10000);
}

TEST_F(HomeShellScenario, WithoutTheLinkManagerTheShellWarnsThenShowsItsHomeScreen) {
  std::filesystem::remove(hostPath("\\ResidentFlash\\App\\LinkHub.exe"));
  ASSERT_NE(start(kShell), 0u);
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  std::vector<Screenshot> shown = screensUntilSettled(3000);
  ASSERT_FALSE(shown.empty());
  home = shown.back();
  // The missing program's picture came first; what stays is the home screen, from
  // which UTIL and BACK lead back to it.
  EXPECT_GE(shown.size(), 2u);
  ASSERT_TRUE(openUtilityMenu().width);
  EXPECT_TRUE(tapUntil(430, 30, [&](const Screenshot& s) { return s == home; }).width);
  EXPECT_TRUE(shellRuns());
}

TEST_F(HomeShellScenario, StartUpClosesTheDisplayStarterWindow) {
  ASSERT_TRUE(install("win_probe", "\\ResidentFlash\\Test\\win_probe.exe"));
  ASSERT_NE(start("\\ResidentFlash\\Test\\win_probe.exe", "window DIDURIV_40UDE starter"), 0u);
  ASSERT_TRUE(waitForLog("win_probe\\.exe: window up"));
  bootShell();
  EXPECT_EQ(zel({"wait", "--gone", "DIDURIV_40UDE", "--timeout", "15000"}).exitCode, 0);
}

TEST_F(HomeShellScenario, EnterNeverClosesTheShell) {
  bootShell();
  // The first Enter wakes the cursor on NAVI, the second runs NAVI, whose launcher
  // is missing: the warning shows, and the shell stays.
  ASSERT_EQ(zel({"vkey", "13"}).exitCode, 0);
  Screenshot onNavi = waitScreen([&](const Screenshot& s) { return s != home; });
  ASSERT_TRUE(onNavi.width);
  ASSERT_EQ(zel({"vkey", "13"}).exitCode, 0);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s != onNavi && s != home; }).width);
  EXPECT_TRUE(waitScreen([&](const Screenshot& s) { return s == home; }).width);
  EXPECT_TRUE(shellRuns());
}

TEST_F(HomeShellScenario, RestartFrameGoesStraightToTheLinkDevice) {
  bootShell();
  ASSERT_TRUE(install("reset_probe", kResetProbe));
  ASSERT_NE(start(kResetProbe, "reboot"), 0u);
  EXPECT_TRUE(waitForLog("reset_probe\\.exe: \\[ spiapptest \\]hSPI =0x[0-9a-f]+ $"));
  // The unit restarts at once, so the line after the write is cut off with the program.
  EXPECT_TRUE(waitForLog("board: mcu: restart requested by the ARM side"));
  EXPECT_TRUE(waitForLog("board: restart frame: the unit restarts"));
}

TEST_F(HomeShellScenario, NavigationEngineIsEndedWhateverTheCaseOfItsName) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\IGO\\igopna.exe"));
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\IGOPNA.EXE"));
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\bystander.exe"));
  const unsigned engine = start("\\ResidentFlash\\IGO\\igopna.exe", "sleep");
  const unsigned upper = start("\\ResidentFlash\\Test\\IGOPNA.EXE", "sleep");
  const unsigned bystander = start("\\ResidentFlash\\Test\\bystander.exe", "sleep");
  ASSERT_TRUE(engine && upper && bystander);
  ASSERT_TRUE(install("reset_probe", kResetProbe));
  ASSERT_NE(start(kResetProbe, "kill-navigation"), 0u);
  ASSERT_TRUE(waitForLog("reset_probe\\.exe: navigation ended"));
  auto ended = [](unsigned pid) { return std::to_string(pid) + " "; };
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(ended(engine) + "igopna.exe ended exit=0") != std::string::npos &&
               ps.find(ended(upper) + "IGOPNA.EXE ended exit=0") != std::string::npos;
      },
      15000, true))
      << zel({"ps", "--all"}).out;
  EXPECT_TRUE(waitForPs([&](const std::string& ps) {
    return ps.find(ended(bystander) + "bystander.exe") != std::string::npos;
  })) << zel({"ps"}).out;
}

class HomeShellWithASlowLinkHub : public HomeShellScenario {
 protected:
  void SetUp() override {
    HomeShellScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("slow_linkhub", "\\ResidentFlash\\App\\LinkHub.exe"));
  }
  void let(const char* file) { std::ofstream(hostPath(std::string("\\ResidentFlash\\") + file)).put('1'); }
};

TEST_F(HomeShellWithASlowLinkHub, ScreenAnswersTouchesWhileTheRegistrationWaits) {
  let("hub-window");
  ASSERT_NE(start(kShell), 0u);
  ASSERT_TRUE(waitForLog("LinkHub\\.exe: window up"));
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  home = stableScreen();
  ASSERT_TRUE(home.width);
  EXPECT_TRUE(openUtilityMenu().width);
  EXPECT_EQ(boardOutput().find("registered"), std::string::npos);

  let("hub-go");
  EXPECT_TRUE(waitForLog("LinkHub\\.exe: registered 2"));
}

TEST_F(HomeShellWithASlowLinkHub, ShellEndsWhileItsRegistrationIsUnansweredAndStartsAgain) {
  let("hub-window");
  const unsigned first = start(kShell);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(waitForLog("LinkHub\\.exe: window up"));
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  home = stableScreen();
  ASSERT_TRUE(home.width);
  for (auto [x, y] : {std::pair{10, 10}, {470, 260}, {470, 10}, {10, 260}}) tap(x, y);
  const std::string ended = std::to_string(first) + " ZelHome.exe ended exit=";
  ASSERT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(ended) != std::string::npos; }, 15000, true))
      << zel({"ps", "--all"}).out;

  // The next shell finds no window of a frozen one to raise: it runs and answers.
  const unsigned second = start(kShell);
  ASSERT_NE(second, 0u);
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  home = stableScreen();
  ASSERT_TRUE(home.width);
  EXPECT_TRUE(openUtilityMenu().width);
  EXPECT_NE(zel({"ps"}).out.find(std::to_string(second) + " ZelHome.exe"), std::string::npos) << zel({"ps"}).out;
}

TEST_F(HomeShellWithASlowLinkHub, RegistrationWaitsForTheLinkManagersWindow) {
  ASSERT_NE(start(kShell), 0u);
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  ASSERT_TRUE(stableScreen().width);
  let("hub-window");
  ASSERT_TRUE(waitForLog("LinkHub\\.exe: window up"));
  let("hub-go");
  EXPECT_TRUE(waitForLog("LinkHub\\.exe: registered 2"));
}

}  // namespace
