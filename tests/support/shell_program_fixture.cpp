/*
 * Drives the home shell from outside with `zel` commands and judges progress by the board log, the
 * window list and screenshots. SetUp installs the programs; bootShell then has to run before
 * openUtilityEntry, whose taps start from the home screen. Screens pass from screenshot through
 * stableScreen to waitScreen, each adding a condition. A Screen of width 0 stands for failure
 * throughout, so width is tested before a screen is compared or read.
 */
#include "shell_program_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "wm/png_file.h"

namespace zel::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";
// Home screen: the utility entry; utility menu: its two program entries.
constexpr int kUtilityX = 238, kUtilityY = 183;
// Shares its index with kEntryProgram: entry 0 is touched at (134, 144), entry 1 at (349, 144).
constexpr int kEntryX[] = {134, 349};
constexpr int kEntryY = 144;
// These go into a regular expression, hence the escaped dot.
constexpr const char* kEntryProgram[] = {"RidEdiruzO2\\.exe", "ZelAlmanacV2\\.exe"};
// A menu action drops the touches of the next second.
constexpr int kInputLockMs = 1000;

}  // namespace

// The area must lie inside the screen, as at() does not check its range.
int Screen::count(int left, int top, int w, int h, uint32_t colour) const {
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) n += at(x, y) == colour;
  return n;
}

std::vector<uint32_t> Screen::cut(int left, int top, int w, int h) const {
  std::vector<uint32_t> area;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) area.push_back(at(x, y));
  return area;
}

void ShellProgramFixture::SetUp() {
  BoardFixture::SetUp();
  // A failed ASSERT in the base SetUp returns only from that function, so it is asked for here
  // before anything is installed.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(install("ZelHome", kShell));
  ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
  ASSERT_TRUE(install("RidEvu", "\\ResidentFlash\\App\\RidEvu.exe"));
}

void ShellProgramFixture::bootShell() {
  ASSERT_NE(start(kShell), 0u);
  ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
  // The window can exist before it is drawn; a steady picture is needed before the first tap.
  ASSERT_NE(stableScreen().width, 0);
}

void ShellProgramFixture::writeLastApp(int32_t code) {
  std::ofstream out(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&code), sizeof code);
}

void ShellProgramFixture::openUtilityEntry(int entry, const std::string& windowClass) {
  const Screen home = stableScreen();
  // A menu action locks the shell's input for a second; touches in it are dropped.
  Screen menu;
  // An empty Screen also differs from home, so the width test keeps a failed shot from passing as
  // the menu.
  for (int tries = 0; tries < 20 && !(menu.width && menu != home); ++tries) {
    tap(kUtilityX, kUtilityY);
    menu = stableScreen();
  }
  ASSERT_TRUE(menu.width && menu != home) << "no utility menu";
  // A touch in the lock of the menu action starts nothing and is made again; the program
  // one touch started comes up in front.
  pause(kInputLockMs);
  bool started = false;
  for (int tries = 0; tries < 5 && !started; ++tries) {
    tap(kEntryX[entry], kEntryY);
    started = waitForLog(std::string("board: started .*") + kEntryProgram[entry], 3000);
  }
  ASSERT_TRUE(started) << "the entry started nothing";
  ASSERT_EQ(zel({"wait", "--window", windowClass, "--timeout", "20000"}).exitCode, 0);
  // The wait above only shows that the window exists; being in front can come later.
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && foregroundClass() != windowClass;)
    pause(100);
  ASSERT_EQ(foregroundClass(), windowClass) << zel({"windows"}).out;
}

void ShellProgramFixture::tap(int x, int y) {
  ASSERT_EQ(zel({"tap", std::to_string(x), std::to_string(y)}).exitCode, 0);
}

void ShellProgramFixture::keyTo(const std::string& windowClass, int code) {
  constexpr int WM_KEYDOWN = 0x0100;
  ASSERT_EQ(zel({"post", "--class", windowClass, std::to_string(WM_KEYDOWN), std::to_string(code), "0"}).exitCode, 0);
}

// Running into the time-out is the normal end, so the exit code is dropped.
void ShellProgramFixture::pause(int ms) { zel({"wait", "--log", "^$", "--timeout", std::to_string(ms)}); }

std::string ShellProgramFixture::foregroundClass() {
  std::istringstream lines(zel({"windows"}).out);
  for (std::string line; std::getline(lines, line);) {
    // The class is the first quoted field; visible and foreground follow the pid.
    const size_t open = line.find('"'), close = line.find('"', open + 1);
    // Without a quote in the line, the search for the second one wraps to position 0 and finds
    // none either, so the line is skipped.
    if (close != std::string::npos && line.find(" yes     yes ") != std::string::npos)
      return line.substr(open + 1, close - open - 1);
  }
  return "";
}

Screen ShellProgramFixture::screenshot() {
  Screen shot;
  const std::string path = root() + "/../shot.png";
  if (zel({"screenshot", path}).exitCode != 0) return shot;
  // A failed read may have filled part of the shot, so a fresh empty one is returned.
  if (!zel::wm::readPng(path, &shot.pixels, &shot.width, &shot.height)) return {};
  return shot;
}

Screen ShellProgramFixture::stableScreen(int timeoutMs) {
  Screen last = screenshot();
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    pause(200);
    Screen now = screenshot();
    // Two failed shots are equal too; the width test rejects them.
    if (now.width && now == last) return now;
    last = now;
  }
  return {};
}

Screen ShellProgramFixture::waitScreen(const std::function<bool(const Screen&)>& condition, int timeoutMs) {
  // The limit is checked between rounds only, so a last stableScreen can run up to its own 15 s
  // beyond it.
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    Screen now = stableScreen();
    if (now.width && condition(now)) return now;
  }
  return {};
}

}  // namespace zel::testing
