// The home shell on a booted board with the real link manager and display program,
// and the board's "SPI0:" with its built-in microcontroller model: touches and keys
// go in through the board, what the shell asks for comes out as frames on the link.
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;
using Clock = std::chrono::steady_clock;

constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";
constexpr const char* kRadioFrame = "7106000040B7";
constexpr const char* kResetProbe = "\\ResidentFlash\\Test\\reset_probe.exe";

struct Rect {
  int left, top, right, bottom;
};
constexpr Rect kNavi{18, 41, 144, 122};
constexpr Rect kAvIn{18, 143, 144, 223};

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
  bool operator==(const Screenshot&) const = default;
};

Screenshot readPng(const std::string& path) {
  Screenshot shot;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return shot;
  shot.width = int(image.width);
  shot.height = int(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) shot.pixels.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return shot;
}

// Pixels that differ inside and outside a rectangle.
struct Difference {
  int inside = 0, outside = 0;
};
Difference differ(const Screenshot& a, const Screenshot& b, Rect r) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      ++(in ? d.inside : d.outside);
    }
  return d;
}

// Milliseconds of the day of each frame-log line holding `what`.
std::vector<int64_t> stampsOf(const std::string& log, const std::string& what) {
  std::vector<int64_t> stamps;
  std::regex line("(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d) " + what);
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    stamps.push_back(((std::stoll(m[1]) * 60 + std::stoll(m[2])) * 60 + std::stoll(m[3])) * 1000 + std::stoll(m[4]));
  }
  return stamps;
}

class HomeShellScenario : public BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }

  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZelHome", kShell));
    ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
    ASSERT_TRUE(install("RidEvu", "\\ResidentFlash\\App\\RidEvu.exe"));
  }

  // Up to the home screen of a shell that registered and finished its start-up polls.
  void bootShell() {
    ASSERT_NE(start(kShell), 0u);
    ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
    // The version poll is the last start-up command; its answer ends the polling.
    ASSERT_TRUE(waitTx("710601003D", 20000));
    ASSERT_TRUE(waitLink("rx AA 17 08 00 09"));
    home = stableScreen();
    ASSERT_EQ(home.width, 480);
  }

  bool waitTx(const std::string& hex, int timeoutMs = 15000) {
    return zel({"wait", "--tx", hex, "--timeout", std::to_string(timeoutMs)}).exitCode == 0;
  }
  std::string linkLog() { return zel({"spi"}).out; }
  // Polls the frame log until `what` appears in it `count` times.
  bool waitLink(const std::string& what, size_t count = 1, int timeoutMs = 15000) {
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      std::string log = linkLog();
      size_t n = 0;
      for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
      if (n >= count) return true;
      pause(100);
    }
    return false;
  }
  size_t countTx(const std::string& spacedHex) {
    std::string log = linkLog();
    size_t n = 0;
    for (size_t at = log.find("tx " + spacedHex); at != std::string::npos; at = log.find("tx " + spacedHex, at + 1)) ++n;
    return n;
  }

  void tap(int x, int y) { ASSERT_EQ(zel({"tap", std::to_string(x), std::to_string(y)}).exitCode, 0); }
  void key(int code) { ASSERT_EQ(zel({"key", std::to_string(code)}).exitCode, 0); }
  // Waits without a condition to wait on: the board's log is asked for a line that never comes.
  void pause(int ms) { zel({"wait", "--log", "^$", "--timeout", std::to_string(ms)}); }

  Screenshot screenshot() {
    std::string path = root() + "/../shot.png";
    if (zel({"screenshot", path}).exitCode != 0) return {};
    return readPng(path);
  }
  // A screen that stays the same over two shots 200 ms apart.
  Screenshot stableScreen(int timeoutMs = 15000) {
    Screenshot last = screenshot();
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      pause(200);
      Screenshot now = screenshot();
      if (now.width && now == last) return now;
      last = now;
    }
    return {};
  }
  // The first stable screen for which the condition holds.
  Screenshot waitScreen(const std::function<bool(const Screenshot&)>& condition, int timeoutMs = 15000) {
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      Screenshot now = stableScreen();
      if (now.width && condition(now)) return now;
    }
    return {};
  }
  // Taps until the screen changes to one the condition accepts: a menu action locks
  // input for a second, and touches in that second are dropped.
  Screenshot tapUntil(int x, int y, const std::function<bool(const Screenshot&)>& condition) {
    for (int tries = 0; tries < 20; ++tries) {
      tap(x, y);
      Screenshot now = stableScreen();
      if (now.width && condition(now)) return now;
    }
    return {};
  }
  Screenshot openUtilityMenu() {
    return tapUntil(238, 183, [&](const Screenshot& s) { return s != home; });
  }

  // The distinct screens in the order shown, until one has stayed for quietMs.
  std::vector<Screenshot> screensUntilSettled(int quietMs, int timeoutMs = 20000) {
    std::vector<Screenshot> seen;
    auto changed = Clock::now();
    for (auto end = changed + std::chrono::milliseconds(timeoutMs); Clock::now() < end; pause(100)) {
      Screenshot now = screenshot();
      if (!now.width) continue;
      if (seen.empty() || now != seen.back()) {
        seen.push_back(now);
        changed = Clock::now();
      } else if (Clock::now() - changed >= std::chrono::milliseconds(quietMs)) {
        return seen;
      }
    }
    return {};
  }

  bool shellRuns() { return zel({"ps"}).out.find("ZelHome.exe") != std::string::npos; }
  bool waitForShellEnd() {
    return waitForPs([](const std::string& ps) { return ps.find("ZelHome.exe") == std::string::npos; }, 15000);
  }
  void writeLastApp(int32_t code) {
    std::ofstream out(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&code), 4);
  }
  std::string lastApp() {
    std::ifstream in(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Screenshot home;
};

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
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(ended(bystander) + "bystander.exe") != std::string::npos; }))
      << zel({"ps"}).out;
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
