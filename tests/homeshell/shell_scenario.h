// The home shell on a booted board: the fixture of its scenario tests and the
// screenshot helpers they share.
#pragma once
#include <png.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "board_fixture.h"

namespace shell_scenario {

using zel::testing::BoardFixture;
using Clock = std::chrono::steady_clock;

constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";
constexpr const char* kRadioFrame = "7106000040B7";
constexpr const char* kResetProbe = "\\ResidentFlash\\Test\\reset_probe.exe";

// Programs of the device image that the shell starts or that take the screen from it.
constexpr const char* kOtherPrograms[] = {
    "\\ResidentFlash\\App\\ZelTuner.exe",    "\\ResidentFlash\\App\\ZelDisc.exe",
    "\\ResidentFlash\\App\\RidEdiruzO2.exe", "\\ResidentFlash\\App\\ZelAlmanacV2.exe",
    "\\ResidentFlash\\App\\ZE3voduzuR2.exe", "\\ResidentFlash\\App\\VIZOreRavivoV2.exe",
    "\\ResidentFlash\\App\\VEZUDO.exe",      "\\ResidentFlash\\App\\LinkStop.exe",
    "\\ResidentFlash\\IGO\\RouteStart.exe",
};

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

inline Screenshot readPng(const std::string& path) {
  Screenshot shot;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return shot;
  shot.width = int(image.width);
  shot.height = int(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    shot.pixels.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return shot;
}

// Pixels that differ inside and outside a rectangle.
struct Difference {
  int inside = 0, outside = 0;
};
inline Difference differ(const Screenshot& a, const Screenshot& b, Rect r) {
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
inline std::vector<int64_t> stampsOf(const std::string& log, const std::string& what) {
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
    // Each test starts from these three alone and installs whatever else it needs.
    for (const char* other : kOtherPrograms) std::filesystem::remove(hostPath(other));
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
    for (size_t at = log.find("tx " + spacedHex); at != std::string::npos; at = log.find("tx " + spacedHex, at + 1))
      ++n;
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

}  // namespace shell_scenario
