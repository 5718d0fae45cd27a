// The radio on a booted board with the home shell, the link manager and the built-in
// microcontroller with the stations of its default profile: started from the home
// screen, driven by touch and keys, checked on the link and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "layout.h"
#include "wm/png_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPatienceMs = 20000;
constexpr int kWidth = 480;
constexpr const char* kMediaFrame = "7106000080F7";

struct Screen {
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }
  // The pixels of a rectangle, row after row.
  std::vector<uint32_t> cut(art::Rect r) const {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(at(x, y));
    return out;
  }
  // Which pixels of a rectangle are dark: the radio writes its texts in black on light places.
  std::vector<bool> inkOf(art::Rect r) const {
    std::vector<bool> ink;
    for (uint32_t p : cut(r)) ink.push_back(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 150);
    return ink;
  }
  int inkIn(art::Rect r) const {
    const auto ink = inkOf(r);
    return static_cast<int>(std::count(ink.begin(), ink.end(), true));
  }
};

art::Rect centreOf(art::Rect r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 0}; }

class TunerScenario : public zel::testing::BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }

  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZelHome", "\\ResidentFlash\\App\\ZelHome.exe"));
    ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
    ASSERT_TRUE(install("RidEvu", "\\ResidentFlash\\App\\RidEvu.exe"));
    ASSERT_TRUE(install("ZelTuner", "\\ResidentFlash\\App\\ZelTuner.exe"));
  }

  // The home screen, then RADIO on it, up to a radio that has its names.
  void startRadioFromHome() {
    ASSERT_NE(start("\\ResidentFlash\\App\\ZelHome.exe"), 0u);
    ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
    ASSERT_TRUE(waitTx("710601003D"));  // the shell's last start-up poll
    ASSERT_EQ(zel({"tap", "400", "80"}).exitCode, 0);
    ASSERT_TRUE(waitTx("7106000040B7"));
    ASSERT_EQ(zel({"wait", "--window", "ZEL_RADIO/ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
    ASSERT_TRUE(waitForLog("board: started .*ZelTuner.exe"));
    // The preset list is asked for after the first status, and answered.
    ASSERT_TRUE(waitTx("7107010162"));
    ASSERT_TRUE(waitLink("preset-list band=FM1"));
    // The last preset's name is the last one asked for.
    ASSERT_TRUE(waitTx("7107010167"));
    ASSERT_TRUE(waitLink("service-name band=FM1 slot=6"));
    // The radio polls RDS once a status says the station carries it; by the second
    // poll the name of the first is in, and the display shows it.
    ASSERT_TRUE(waitLink("tx 71 06 01 00 2B", 2));
  }

  bool waitTx(const std::string& hex, int timeoutMs = kPatienceMs) {
    return zel({"wait", "--tx", hex, "--timeout", std::to_string(timeoutMs)}).exitCode == 0;
  }
  // The shell's line of `zel windows` says visible and foreground.
  bool shellInFront() {
    const std::string windows = zel({"windows"}).out;
    const size_t at = windows.find("\"ZEV_OZUZMENU\"");
    if (at == std::string::npos) return false;
    const std::string line = windows.substr(at, windows.find('\n', at) - at);
    return countOf(line, " yes ") == 2;
  }
  std::string linkLog() { return zel({"spi"}).out; }
  static size_t countOf(const std::string& log, const std::string& what) {
    size_t n = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }
  bool waitLink(const std::string& what, size_t count = 1, int timeoutMs = kPatienceMs) {
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      if (countOf(linkLog(), what) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  Screen screenshot() {
    const std::string path = root() + "/../tuner_shot.png";
    Screen s;
    int w = 0, h = 0;
    if (zel({"screenshot", path}).exitCode != 0 || !zel::wm::readPng(path, &s.pixels, &w, &h)) s.pixels.clear();
    return s;
  }
  // Polls screenshots until the condition holds (what is awaited is the radio's paint).
  template <class Condition>
  bool waitForScreen(Condition condition, int timeoutMs = kPatienceMs) {
    for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
      Screen s = screenshot();
      if (s.pixels.size() == size_t(kWidth) * 272 && condition(s)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return false;
  }

  // Two screenshots in a row that are the same.
  Screen stableScreen() {
    Screen last = screenshot();
    waitForScreen([&](const Screen& s) {
      const bool same = s.pixels == last.pixels;
      last = s;
      return same;
    });
    return last;
  }

  zel::testing::CommandResult tap(art::Rect button, int holdMs = 0) {
    const art::Rect c = centreOf(button);
    std::vector<std::string> args{"tap", std::to_string(c.left), std::to_string(c.top)};
    if (holdMs > 0) args.insert(args.end(), {"--hold", std::to_string(holdMs)});
    return zel(args);
  }
  static art::Rect preset(int n) { return tuner::kRadioButtons[tuner::BTN_PRESET1 + n - 1].rect; }
  // A command that the radio sends only on a touch: once it is on the link, everything
  // the radio sent before it is too.
  void markLink(int count) {
    ASSERT_EQ(tap(tuner::kRadioButtons[tuner::BTN_NAVI_VOICE].rect).exitCode, 0);
    ASSERT_TRUE(waitLink("tx 71 06 01 00 42", size_t(count))) << linkLog() << zel({"windows"}).out;
  }
};

TEST_F(TunerScenario, RadioFromTheHomeScreenShowsItsStationPresetNamesAndHandsBackHome) {
  startRadioFromHome();
  // Band name and frequency are drawn once status and preset list are in.
  EXPECT_TRUE(waitForScreen([](const Screen& s) { return s.inkIn(tuner::kBandNameRect) > 20; }));
  // Presets 3 and 5 both hold a "RADIO 1": with their names in, both show the same
  // letters (their frequencies would differ). Preset 3 is lit while it is current,
  // so preset 1 is recalled first.
  ASSERT_EQ(tap(preset(1)).exitCode, 0);
  EXPECT_TRUE(waitTx("710701016101"));
  EXPECT_TRUE(waitForScreen([](const Screen& s) {
    return s.inkIn(tuner::kPresetTextRects[2]) > 50 && s.inkOf(tuner::kPresetTextRects[2]) == s.inkOf(tuner::kPresetTextRects[4]);
  })) << "preset names";

  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  EXPECT_TRUE(waitTx(kMediaFrame));
  EXPECT_TRUE(shellInFront());
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ZelTuner.exe ended exit=4294967295") != std::string::npos; },
                        kPatienceMs, true));
}

TEST_F(TunerScenario, AShortPresetPressRecallsAOneSecondPressStoresOnce) {
  startRadioFromHome();
  ASSERT_EQ(tap(preset(2)).exitCode, 0);
  EXPECT_TRUE(waitTx("710701016102"));
  ASSERT_EQ(tap(preset(4), 1500).exitCode, 0);
  EXPECT_TRUE(waitTx("710701016304"));
  markLink(1);
  const std::string log = linkLog();
  EXPECT_EQ(countOf(log, "tx 71 07 01 01 63 04"), 1u);
  EXPECT_EQ(countOf(log, "tx 71 07 01 01 61 04"), 0u) << "the release after a store recalls nothing";
  // The store makes the radio ask for the new list.
  EXPECT_GT(countOf(log.substr(log.find("tx 71 07 01 01 63 04")), "tx 71 07 01 01 62 00"), 0u);
}

TEST_F(TunerScenario, AHeldSeekStepsUntilTheReleaseAndNothingAfter) {
  startRadioFromHome();
  ASSERT_EQ(tap(tuner::kRadioButtons[tuner::BTN_SEEK_UP].rect, 1500).exitCode, 0);
  markLink(1);
  const std::string log = linkLog();
  const size_t mark = log.find("tx 71 06 01 00 42");
  ASSERT_NE(mark, std::string::npos);
  const std::string before = log.substr(0, mark), after = log.substr(mark);
  // Steps every 25 ms for the half second after the first: many, however loaded the machine.
  EXPECT_GE(countOf(before, "tx 71 06 01 00 05"), 3u);
  EXPECT_EQ(countOf(before, "tx 71 06 01 00 03"), 0u) << "a held button does not seek";
  EXPECT_EQ(countOf(after, "tx 71 06 01 00 05"), 0u) << "nothing after the release";
  // A short press seeks.
  ASSERT_EQ(tap(tuner::kRadioButtons[tuner::BTN_SEEK_UP].rect).exitCode, 0);
  EXPECT_TRUE(waitTx("7106010003"));
}

TEST_F(TunerScenario, ATrafficAnnouncementTakesTheDisplayAndBlocksThePowerButton) {
  startRadioFromHome();
  const art::Rect mainLine = tuner::kMainLineRect;
  const Screen before = stableScreen();
  ASSERT_GT(before.inkIn(mainLine), 50);
  ASSERT_EQ(zel({"mcu", "ta", "start"}).exitCode, 0);
  ASSERT_TRUE(waitLink(" ANNOUNCE"));
  EXPECT_TRUE(waitForScreen([&](const Screen& s) { return s.inkIn(mainLine) > 50 && s.cut(mainLine) != before.cut(mainLine); }));
  ASSERT_EQ(tap(tuner::kRadioButtons[tuner::BTN_POWER].rect).exitCode, 0);
  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  markLink(1);
  EXPECT_EQ(countOf(linkLog(), "tx 71 06 00 00 80"), 0u);
  EXPECT_EQ(zel({"wait", "--window", "ZEL_RADIO", "--timeout", "1000"}).exitCode, 0);
  ASSERT_EQ(zel({"mcu", "ta", "stop"}).exitCode, 0);
  EXPECT_TRUE(waitForScreen([&](const Screen& s) { return s.cut(mainLine) == before.cut(mainLine); })) << "the station again";
  ASSERT_EQ(tap(tuner::kRadioButtons[tuner::BTN_POWER].rect).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  EXPECT_TRUE(waitTx(kMediaFrame));
}

}  // namespace
