// The radio on a booted board with the home shell, the link manager and the built-in
// microcontroller with the stations of its default profile: started from the home
// screen, driven by touch and keys, checked on the link and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "layout.h"
#include "shell_program_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::testing::Screen;

constexpr int kPatienceMs = 20000;
constexpr const char* kMediaFrame = "7106000080F7";
// The RADIO entry of the home screen.
constexpr int kHomeRadioX = 400, kHomeRadioY = 80;

// Which pixels of a place are dark: the radio writes its texts in black on light places.
std::vector<bool> inkOf(const Screen& s, art::Rect r) {
  std::vector<bool> ink;
  for (uint32_t p : s.cut(r.left, r.top, r.width(), r.height()))
    ink.push_back(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 150);
  return ink;
}
int inkIn(const Screen& s, art::Rect r) {
  const auto ink = inkOf(s, r);
  return static_cast<int>(std::count(ink.begin(), ink.end(), true));
}
std::vector<uint32_t> pixelsOf(const Screen& s, art::Rect r) { return s.cut(r.left, r.top, r.width(), r.height()); }

art::Rect preset(int n) { return tuner::kRadioButtons[tuner::BTN_PRESET1 + n - 1].rect; }
art::Rect button(int index) { return tuner::kRadioButtons[index].rect; }

class TunerScenario : public zel::testing::ShellProgramFixture {
 protected:
  void SetUp() override {
    ShellProgramFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ZelTuner", "\\ResidentFlash\\App\\ZelTuner.exe"));
  }

  // The home screen, then RADIO on it, up to a radio that has its names.
  void startRadioFromHome() {
    bootShell();
    ASSERT_TRUE(waitTx("710601003D"));  // the shell's last start-up poll
    tap(kHomeRadioX, kHomeRadioY);
    ASSERT_TRUE(waitTx("7106000040B7"));
    ASSERT_EQ(zel({"wait", "--window", "ZEL_RADIO/ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
    ASSERT_TRUE(waitForLog("board: started .*ZelTuner.exe"));
    ASSERT_TRUE(waitForeground("ZEL_RADIO")) << zel({"windows"}).out;
    // The preset list is asked for after the first status, and answered.
    ASSERT_TRUE(waitTx("7107010162"));
    ASSERT_TRUE(waitLink("preset-list band=FM1"));
    ASSERT_TRUE(waitLink("service-name band=FM1 slot=6"));
    // The radio polls RDS once a status says the station carries it; by the second
    // poll the name of the first is in, and the display shows it.
    ASSERT_TRUE(waitLink("tx 71 06 01 00 2B", 2));
  }

  bool waitTx(const std::string& hex, int timeoutMs = kPatienceMs) {
    return zel({"wait", "--tx", hex, "--timeout", std::to_string(timeoutMs)}).exitCode == 0;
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

  // The shell comes to the front on its own message, after the radio has gone.
  bool waitForeground(const std::string& windowClass) {
    for (auto end = Clock::now() + std::chrono::milliseconds(kPatienceMs); Clock::now() < end;) {
      if (foregroundClass() == windowClass) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void touch(art::Rect place, int holdMs = 0) {
    std::vector<std::string> args{"tap", std::to_string((place.left + place.right) / 2),
                                  std::to_string((place.top + place.bottom) / 2)};
    if (holdMs > 0) args.insert(args.end(), {"--hold", std::to_string(holdMs)});
    ASSERT_EQ(zel(args).exitCode, 0);
  }
  // A command that the radio sends only on a touch: once it is on the link, everything
  // the radio sent before it is too.
  void markLink(int count) {
    touch(button(tuner::BTN_NAVI_VOICE));
    ASSERT_TRUE(waitLink("tx 71 06 01 00 42", size_t(count))) << linkLog() << zel({"windows"}).out;
  }
};

TEST_F(TunerScenario, RadioFromTheHomeScreenShowsItsStationPresetNamesAndHandsBackHome) {
  startRadioFromHome();
  // Band name and frequency are drawn once status and preset list are in.
  EXPECT_TRUE(waitScreen([](const Screen& s) { return inkIn(s, tuner::kBandNameRect) > 20; }).width);
  // Presets 3 and 5 both hold a "RADIO 1": with their names in, both show the same
  // letters (their frequencies would differ). Preset 3 is lit while it is current,
  // so preset 1 is recalled first.
  touch(preset(1));
  EXPECT_TRUE(waitTx("710701016101"));
  EXPECT_TRUE(waitScreen([](const Screen& s) {
                return inkIn(s, tuner::kPresetTextRects[2]) > 50 &&
                       inkOf(s, tuner::kPresetTextRects[2]) == inkOf(s, tuner::kPresetTextRects[4]);
              }).width)
      << "preset names";

  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  EXPECT_TRUE(waitTx(kMediaFrame));
  EXPECT_TRUE(waitForeground("ZEV_OZUZMENU"));
  EXPECT_TRUE(waitForPs(
      [](const std::string& ps) { return ps.find("ZelTuner.exe ended exit=4294967295") != std::string::npos; },
      kPatienceMs, true));
}

TEST_F(TunerScenario, AShortPresetPressRecallsAOneSecondPressStoresOnce) {
  startRadioFromHome();
  touch(preset(2));
  EXPECT_TRUE(waitTx("710701016102"));
  touch(preset(4), 1500);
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
  touch(button(tuner::BTN_SEEK_UP), 1500);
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
  touch(button(tuner::BTN_SEEK_UP));
  EXPECT_TRUE(waitTx("7106010003"));
}

TEST_F(TunerScenario, ATrafficAnnouncementTakesTheDisplayAndBlocksThePowerButton) {
  startRadioFromHome();
  const art::Rect mainLine = tuner::kMainLineRect;
  const Screen before = stableScreen();
  ASSERT_GT(inkIn(before, mainLine), 50);
  ASSERT_EQ(zel({"mcu", "ta", "start"}).exitCode, 0);
  ASSERT_TRUE(waitLink(" ANNOUNCE"));
  EXPECT_TRUE(waitScreen([&](const Screen& s) {
                return inkIn(s, mainLine) > 50 && pixelsOf(s, mainLine) != pixelsOf(before, mainLine);
              }).width);
  touch(button(tuner::BTN_POWER));
  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  markLink(1);
  EXPECT_EQ(countOf(linkLog(), "tx 71 06 00 00 80"), 0u);
  EXPECT_EQ(foregroundClass(), "ZEL_RADIO") << "the announcement keeps the radio";
  ASSERT_EQ(zel({"mcu", "ta", "stop"}).exitCode, 0);
  EXPECT_TRUE(waitScreen([&](const Screen& s) { return pixelsOf(s, mainLine) == pixelsOf(before, mainLine); }).width)
      << "the station again";
  touch(button(tuner::BTN_POWER));
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_RADIO", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  EXPECT_TRUE(waitTx(kMediaFrame));
}

}  // namespace
