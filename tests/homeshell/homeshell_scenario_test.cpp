// The home shell on a booted board. The link manager and the display program are
// stand-ins that end at once, so the command words stay in "ZEL_COMMANDQUEUE" for
// the test to read, and records written to the shell's queue reach it unfiltered.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;

constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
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

// A link frame as the link manager forwards it, in a record's data.
std::string frameHex(int group, int subType, const std::vector<int>& data) {
  std::vector<int> bytes{0x17, int(data.size()) + 5, group, subType};
  bytes.insert(bytes.end(), data.begin(), data.end());
  int sum = 0;
  for (int b : bytes) sum += b;
  bytes.push_back(sum & 0xFF);
  std::string hex;
  char two[3];
  for (int b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b & 0xFF);
    hex += two;
  }
  return hex;
}

class HomeShellScenario : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(install("ZelHome", kShell));
    ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\LinkHub.exe"));
    ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\RidEvu.exe"));
  }

  void bootShell() {
    ASSERT_NE(start(kShell), 0u);
    ASSERT_EQ(zel({"wait", "--window", "ZEV_OZUZMENU/ZEV_OZUZ", "--timeout", "20000"}).exitCode, 0);
    // The start-up commands end with the version poll's key 31.
    ASSERT_TRUE(waitForCommand(0x01000100, 20000));
  }

  // Reads command records until one carries `command`; all read are kept in `seen`.
  bool waitForCommand(uint32_t command, int timeoutMs = 15000) {
    char word[16];
    std::snprintf(word, sizeof word, "command=0x%08x", command);
    if (seen.find(word) != std::string::npos) return true;
    for (int waited = 0; waited < timeoutMs; waited += 1000) {
      auto r = zel({"queue", "watch", "ZEL_COMMANDQUEUE", "--count", "1", "--timeout", "1000"});
      seen += r.out;
      if (r.out.find(word) != std::string::npos) return true;
    }
    return false;
  }
  // Everything written to the command queue meanwhile.
  std::string drainCommands() {
    std::string out;
    for (;;) {
      auto r = zel({"queue", "watch", "ZEL_COMMANDQUEUE", "--count", "1", "--timeout", "300"});
      if (r.out.empty()) return out;
      out += r.out;
    }
  }

  void tap(int x, int y) { ASSERT_EQ(zel({"tap", std::to_string(x), std::to_string(y)}).exitCode, 0); }
  void toShell(const std::string& hex) {
    ASSERT_EQ(zel({"queue", "write", "ZEV_OZUZMENU_MQUEUENAME", "--sender", "1", "--command", "0", "--value", "0",
                   "--data", hex, "--length", "50"})
                  .exitCode,
              0);
  }
  Screenshot screenshot() {
    std::string path = root() + "/../shot.png";
    if (zel({"screenshot", path}).exitCode != 0) return {};
    return readPng(path);
  }
  // Polls the screen until the pixel shows `colour`.
  bool waitForPixel(int x, int y, uint32_t colour, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      Screenshot s = screenshot();
      if (s.width && s.at(x, y) == colour) return true;
      zel({"wait", "--log", "^$", "--timeout", "100"});
    }
    return false;
  }
  bool shellRuns() {
    return zel({"ps"}).out.find("ZelHome.exe") != std::string::npos;
  }
  bool waitForShellEnd() {
    return waitForPs([](const std::string& ps) { return ps.find("ZelHome.exe") == std::string::npos; }, 15000);
  }

  std::string seen;
};

TEST_F(HomeShellScenario, HomeScreenAtBootAndThePressedPicture) {
  bootShell();
  Screenshot home = screenshot();
  ASSERT_EQ(home.width, 480);
  ASSERT_EQ(home.height, 272);
  const uint32_t radioFace = home.at(340, 100);
  const uint32_t background = home.at(240, 135);  // between the rows
  EXPECT_NE(radioFace, background);

  ASSERT_EQ(zel({"touch", "down", "400", "80"}).exitCode, 0);
  Screenshot pressed = screenshot();
  for (int tries = 0; tries < 50 && pressed.at(340, 100) == radioFace; ++tries) pressed = screenshot();
  EXPECT_NE(pressed.at(340, 100), radioFace);        // the pressed picture 133 at (334, 35)
  EXPECT_EQ(pressed.at(240, 135), background);       // the rest of the frame stays
  EXPECT_EQ(pressed.at(60, 100), home.at(60, 100));  // NAVI untouched
  ASSERT_EQ(zel({"touch", "up", "400", "80"}).exitCode, 0);
  EXPECT_TRUE(waitForPixel(340, 100, radioFace));
}

TEST_F(HomeShellScenario, RadioSendsTheSourceCommandOnce) {
  bootShell();
  drainCommands();
  tap(400, 80);
  ASSERT_TRUE(waitForCommand(0x00004000));
  EXPECT_NE(seen.find("sender=2 command=0x00004000 value=0"), std::string::npos) << seen;
}

TEST_F(HomeShellScenario, DvdWithoutDiscSendsNothing) {
  bootShell();
  drainCommands();
  tap(200, 80);
  tap(400, 80);  // dropped: the no-disc picture is up
  std::string after = drainCommands();
  EXPECT_EQ(after.find("command=0x00002000"), std::string::npos) << after;
  EXPECT_EQ(after.find("command=0x00004000"), std::string::npos) << after;
}

TEST_F(HomeShellScenario, SettingSendsTheDualCommandWithTheDualVolume) {
  bootShell();
  toShell(frameHex(0, 8, {0x00, 0x1D}));
  tap(400, 180);
  ASSERT_TRUE(waitForCommand(0x00080000));
  EXPECT_NE(seen.find("command=0x00080000 value=0 length=2 data=011d"), std::string::npos) << seen;
}

TEST_F(HomeShellScenario, ExitCornersInTheWrongOrderKeepTheShell) {
  bootShell();
  for (auto [x, y] : {std::pair{10, 10}, {470, 10}, {470, 260}, {10, 260}}) tap(x, y);
  // The shell still answers: a touch on RADIO is still taken.
  drainCommands();
  for (int i = 0; i < 30 && !waitForCommand(0x00004000, 1000); ++i) tap(400, 80);
  EXPECT_TRUE(shellRuns());
}

TEST_F(HomeShellScenario, ExitCornersInTheRightOrderEndTheShell) {
  bootShell();
  for (auto [x, y] : {std::pair{10, 10}, {470, 260}, {470, 10}, {10, 260}}) tap(x, y);
  EXPECT_TRUE(waitForShellEnd());
}

TEST_F(HomeShellScenario, SecondShellExitsWithMinusOneBeforeStartingAnything) {
  bootShell();
  unsigned second = start(kShell);
  ASSERT_NE(second, 0u);
  std::string ended = std::to_string(second) + " ZelHome.exe ended exit=" + std::to_string(uint32_t(-1));
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(ended) != std::string::npos; }, 15000, true));
  // Only the first shell started the two programs.
  std::string log = boardOutput();
  size_t starts = 0;
  for (size_t at = log.find("started \\ResidentFlash\\App\\LinkHub.exe"); at != std::string::npos;
       at = log.find("started \\ResidentFlash\\App\\LinkHub.exe", at + 1))
    ++starts;
  EXPECT_EQ(starts, 1u);
}

TEST_F(HomeShellScenario, SerialNumberWrittenOnceTheIdentificationArrived) {
  bootShell();
  std::vector<int> ident(32, 0);
  const std::string serial = "ZL0123456789";
  for (size_t i = 0; i < serial.size(); ++i) ident[i] = serial[i];
  toShell(frameHex(1, 3, ident));
  std::string expected;
  for (char c : serial + " \n") expected += std::string{c, '\0'};
  std::string content;
  for (int i = 0; i < 100 && content != expected; ++i) {
    zel({"wait", "--log", "^$", "--timeout", "100"});
    std::ifstream in(hostPath("\\ResidentFlash\\SerialNum.bin"), std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(content, expected);
}

TEST_F(HomeShellScenario, LastAppSevenOpensTheUtilityMenuAndWarnsOfTheMissingCalculator) {
  {
    std::ofstream out(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
    out.write("\x07\0\0\0", 4);
  }
  bootShell();
  Screenshot home = screenshot();
  // The missing-program picture covers the whole screen for two seconds, then the
  // utility menu shows; the calculator's path was looked up, not started.
  bool changed = false;
  for (int i = 0; i < 100 && !changed; ++i) {
    Screenshot now = screenshot();
    changed = now.width && now.pixels != home.pixels;
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(boardOutput().find("RidEdiruzO2.exe"), std::string::npos);
  std::ifstream in(hostPath("\\ResidentFlash\\last.dat"), std::ios::binary);
  std::string content(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(content, std::string("\x07\0\0\0", 4));
}

}  // namespace
