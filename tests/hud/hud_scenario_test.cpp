// The on-screen display on a board: pictures in the overlay as `zel screenshot`
// sees them, their time-outs, the lasting mute items, the single instance and the
// link manager driving it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "wm/png_file.h"

namespace {

const char* const kRidEvu = "\\ResidentFlash\\App\\RidEvu.exe";
const char* const kLinkHub = "\\ResidentFlash\\App\\LinkHub.exe";
// Upper bound for the waits. The polls return as soon as their condition holds, so the full 20 s
// pass only when something fails to happen.
constexpr int kPatienceMs = 20000;
// Also the row stride of the flat pixel vector: pixel (x, y) is at y * 480 + x.
constexpr int kWidth = 480;

using Screen = std::vector<uint32_t>;

// Top left corner and size; the column x + width and the row y + height are already outside.
struct Area {
  int x, y, width, height;
};
// Centred on the 480 x 272 screen: (480 - 150) / 2 = 165 and (272 - 58) / 2 = 107.
constexpr Area kVolumeBox{165, 107, 150, 58};
constexpr Area kSmallItem{10, 10, 148, 22};  // room for the widest small item

class HudScenario : public zel::testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(install("RidEvu", kRidEvu));
    // Taken before the display program starts, so it is the reference for "nothing shown" in every
    // test here.
    background_ = screenshot();
  }

  // Requests are addressed by window class, so tests may send them only once this wait has seen
  // the window.
  void startRidEvu() {
    ASSERT_NE(start(kRidEvu), 0u);
    ASSERT_EQ(zel({"wait", "--window", "CRIDEVU/RIDEVU", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  }
  // A synchronous request, as the link manager sends it: the picture is up when it returns.
  void showOsd(int item, int value = 0) {
    // For the volume item 20 the value is the level; items without one leave it at 0.
    auto r = zel({"send", "--class", "CRIDEVU", "1225", std::to_string(item), std::to_string(value)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  void closeOsd(int item) {
    auto r = zel({"send", "--class", "CRIDEVU", "1226", std::to_string(item), "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // Each shot overwrites the last file. The checks are EXPECT because gtest's ASSERT macros cannot
  // be used in a function that returns a value; a failed shot marks the test and the pixels read
  // so far are returned.
  Screen screenshot() {
    std::string path = root() + "/../hud_shot.png";
    auto r = zel({"screenshot", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Screen pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(zel::wm::readPng(path, &pixels, &w, &h));
    return pixels;
  }
  static Screen cut(const Screen& s, Area a) {
    Screen out;
    // A screenshot of fewer than 480 x 272 pixels gives an empty cut instead of a read past its
    // end. An empty cut never equals a real area, so waitForArea keeps polling.
    if (s.size() < size_t(kWidth) * 272) return out;
    for (int y = a.y; y < a.y + a.height; ++y)
      for (int x = a.x; x < a.x + a.width; ++x) out.push_back(s[size_t(y) * kWidth + x]);
    return out;
  }
  // Polls screenshots until the area looks like `expected` (the item's time-out is
  // a timer of the program; the poll only waits for it).
  bool waitForArea(Area a, const Screen& expected, int timeoutMs = kPatienceMs) {
    return waitForScreen([&](const Screen& s) { return cut(s, a) == expected; }, timeoutMs);
  }
  // The deadline is tested before each shot, so the last one may end after it. False means the
  // condition held in no shot taken, which a test can also use to show that a picture stays.
  template <class Condition>
  bool waitForScreen(Condition condition, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (condition(screenshot())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  // One request on the board's control socket (JSON lines); the answer.
  nlohmann::json control(const nlohmann::json& request) {
    std::ifstream state(root() + "/.zel/board.json");
    const std::string path = nlohmann::json::parse(state, nullptr, false).value("control", std::string());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the zeroed addr supplies because
    // only the characters are copied. A missing "control" entry gives an empty path and a null
    // answer.
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) return {};
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    // The newline ends the request. Reading stops at the newline of the answer, so the call need
    // not wait for the board to close the connection; if connecting or writing fails, the answer
    // stays empty and parses to a discarded value.
    std::string line = request.dump() + "\n", answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      char c;
      while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
    }
    ::close(fd);
    return nlohmann::json::parse(answer, nullptr, false);
  }

  Screen background_;
};

TEST_F(HudScenario, VolumeBoxAtItsPlaceRedrawnInPlaceAndGoneAfterItsTime) {
  startRidEvu();
  showOsd(20, 30);
  Screen first = screenshot();
  EXPECT_NE(cut(first, kVolumeBox), cut(background_, kVolumeBox)) << "the box is up";
  EXPECT_EQ(cut(first, {0, 0, 480, 100}), cut(background_, {0, 0, 480, 100})) << "nothing above it";
  // The bar of 31 is 79 pixels long, that of 30 only 76.
  const Area barEnd{165 + 11 + 76, 107 + 27, 3, 1};
  // The strip is columns 252 to 254 of row 134: just past the end of the bar for 30, and the last
  // three columns of the bar for 31.
  showOsd(20, 31);
  Screen second = screenshot();
  EXPECT_NE(cut(second, barEnd), cut(first, barEnd));
  // Rows 107 to 126 lie above the bar's row 134, so a new level must leave them unchanged.
  EXPECT_EQ(cut(second, {165, 107, 150, 20}), cut(first, {165, 107, 150, 20})) << "the same box, in place";
  // Nothing closes the item here; the background can return only through the item's own time-out.
  EXPECT_TRUE(waitForArea(kVolumeBox, cut(background_, kVolumeBox))) << boardOutput();
  EXPECT_TRUE(waitForLog("ClearScreen OSD", 1000));
}

TEST_F(HudScenario, PresetReplacesMuteThenMuteComesBackAndStays) {
  startRidEvu();
  showOsd(6);
  Screen mute = cut(screenshot(), kSmallItem);
  ASSERT_NE(mute, cut(background_, kSmallItem));
  showOsd(23);
  Screen pop = cut(screenshot(), kSmallItem);
  EXPECT_NE(pop, mute);
  EXPECT_TRUE(waitForArea(kSmallItem, mute)) << boardOutput();
  // Lasting: it does not go within more than a time-out's length.
  EXPECT_FALSE(waitForScreen([&](const Screen& s) { return cut(s, kSmallItem) != mute; }, 7000));
}

// The screen is checked right after the close without polling: the request is synchronous, so mute
// must be back by the time it returns.
TEST_F(HudScenario, ClosingTelMuteBringsBackMute) {
  startRidEvu();
  showOsd(6);
  Screen mute = cut(screenshot(), kSmallItem);
  showOsd(28);
  EXPECT_NE(cut(screenshot(), kSmallItem), mute);
  closeOsd(28);
  EXPECT_EQ(cut(screenshot(), kSmallItem), mute);
}

TEST_F(HudScenario, ClearItemEmptiesTheScreenAndTheLastingItemReturns) {
  startRidEvu();
  showOsd(6);
  Screen mute = cut(screenshot(), kSmallItem);
  showOsd(27);
  // The lasting mute must vanish at once, hence a single shot; its return comes later and is
  // polled for.
  EXPECT_EQ(cut(screenshot(), kSmallItem), cut(background_, kSmallItem));
  EXPECT_TRUE(waitForArea(kSmallItem, mute)) << boardOutput();
}

TEST_F(HudScenario, SecondInstanceEndsWithMinusOne) {
  startRidEvu();
  ASSERT_NE(start(kRidEvu), 0u);
  // The exit code is listed as unsigned 32 bits: 4294967295 is 2^32 - 1, which is -1.
  EXPECT_TRUE(
      waitForPs([](const std::string& ps) { return ps.find("RidEvu.exe ended exit=4294967295") != std::string::npos; },
                kPatienceMs, true))
      << zel({"ps", "--all"}).out;
  EXPECT_EQ(zel({"wait", "--window", "CRIDEVU/RIDEVU", "--timeout", "1000"}).exitCode, 0) << "the first stays";
}

TEST_F(HudScenario, TheWindowStaysHiddenAndTheDisplayEndsWithItsWindow) {
  startRidEvu();
  showOsd(26);
  auto listed = zel({"windows"});
  EXPECT_NE(listed.out.find("CRIDEVU"), std::string::npos) << listed.out;
  // The message is posted, not sent, so the end of the program has to be waited for. Exit 0 tells
  // this ending from the -1 of a second instance.
  ASSERT_EQ(zel({"post", "--class", "CRIDEVU", "0x0002", "0", "0"}).exitCode, 0);
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("RidEvu.exe ended exit=0") != std::string::npos; },
                        kPatienceMs, true))
      << zel({"ps", "--all"}).out;
  EXPECT_TRUE(waitForArea({0, 0, 480, 272}, background_)) << "its planes go with it";
}

// The display controller offers only YUV: the box is converted, without bar and number.
TEST_F(HudScenario, YuvOnlyControllerStillShowsTheBox) {
  // The formats are narrowed before the program starts, so it meets the YUV-only controller from
  // the beginning.
  nlohmann::json caps = control({{"cmd", "overlay-caps"}, {"formats", {"YUY2"}}});
  ASSERT_EQ(caps.value("ok", false), true) << caps.dump();
  startRidEvu();
  showOsd(20, 50);
  Screen yuv = screenshot();
  EXPECT_NE(cut(yuv, kVolumeBox), cut(background_, kVolumeBox));
  // Where a full bar would start, no orange: the bar is drawn on RGB overlays only.
  const uint32_t p = yuv[size_t(107 + 32) * kWidth + 165 + 16];
  // Orange means red (bits 16 to 23) above 200 with blue (the low byte) below 100: 0xFF8000 would
  // fail the test, a grey such as 0xC8C8C8 passes.
  EXPECT_FALSE((p >> 16 & 0xFF) > 200 && (p & 0xFF) < 100) << std::hex << p;
}

TEST_F(HudScenario, ControllerWithoutFormatsLeavesTheScreenAlone) {
  // The empty array is spelled out because empty braces would become a JSON null.
  ASSERT_EQ(control({{"cmd", "overlay-caps"}, {"formats", nlohmann::json::array()}}).value("ok", false), true);
  startRidEvu();
  showOsd(6);
  // The log line shows that the program has met the missing overlays; only after it does an
  // unchanged screen prove anything.
  EXPECT_TRUE(waitForLog("AreOverlaysSupported Error !", kPatienceMs)) << boardOutput();
  EXPECT_EQ(screenshot(), background_);
}

TEST_F(HudScenario, UnknownFormatIsRefused) {
  nlohmann::json answer = control({{"cmd", "overlay-caps"}, {"formats", {"RGB24"}}});
  // The default is true, so an answer without "ok" does not pass for a refusal.
  EXPECT_EQ(answer.value("ok", true), false) << answer.dump();
  // Without "formats" the command only reports the current set.
  EXPECT_EQ(control({{"cmd", "overlay-caps"}})["formats"].size(), 4u) << "unchanged";
}

class HudWithLinkHub : public HudScenario {
 protected:
  void SetUp() override {
    HudScenario::SetUp();
    ASSERT_TRUE(install("LinkHub", kLinkHub));
    // The link manager's window is up before the display starts; the background was already taken
    // with neither running.
    ASSERT_NE(start(kLinkHub), 0u);
    ASSERT_EQ(zel({"wait", "--window", "ZEL_LINKHUB", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
    startRidEvu();
  }
};

TEST_F(HudWithLinkHub, VolumeFromTheMicrocontrollerShowsTheBox) {
  // The link manager shows nothing for its first 2 s: turn the volume until the box comes.
  const Screen empty = cut(background_, kVolumeBox);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  bool shown = false;
  // Alternating 20 and 21 makes each round a change of volume. A round waits up to 1 s for the
  // box, and new rounds start until the 20 s are over.
  for (int volume = 20; !shown && std::chrono::steady_clock::now() < until; volume = volume == 20 ? 21 : 20) {
    ASSERT_EQ(zel({"mcu", "set", "volume", std::to_string(volume)}).exitCode, 0);
    shown = waitForScreen([&](const Screen& s) { return cut(s, kVolumeBox) != empty; }, 1000);
  }
  EXPECT_TRUE(shown) << boardOutput();
  // The 20 in the log is the item number, the one showOsd gets for the volume box, not the volume.
  EXPECT_TRUE(waitForLog("DisplayOsd OSD NO ==>\\[ 20 \\]", 1000));
}

TEST_F(HudWithLinkHub, ClosingTheLinkManagerClosesTheDisplay) {
  // Only the link manager gets a message; the display's window must disappear as a consequence.
  ASSERT_EQ(zel({"send", "--class", "ZEL_LINKHUB", "0x0010", "0", "0"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--gone", "CRIDEVU", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0) << boardOutput();
}

}  // namespace
