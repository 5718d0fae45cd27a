// The card update on a board: signed and tampered cards, a card pulled and a flash
// filling up during the job, the navigation and maps jobs, the OS update and the
// restarts that follow.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "board_fixture.h"
#include "cardflash/layout.h"
#include "flash_gate.h"
#include "wm/png_file.h"

namespace {

namespace fs = std::filesystem;
using namespace cardflash;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CardUpdateScenario : public zel::testing::BoardFixture {
 protected:
  // Room for the staging copy of the programs beside the installed ones.
  std::vector<std::string> upArguments() const override { return {"--flash-size", "512"}; }
  void SetUp() override {
    BoardFixture::SetUp();
    auto image = zel({"image"});  // the root's update key and its signed example card
    ASSERT_EQ(image.exitCode, 0) << image.err;
  }

  fs::path card(const std::string& path = "") const { return fs::path(root()) / "cards" / "update" / path; }
  fs::path flash(const std::string& path = "") const { return fs::path(root()) / "ResidentFlash" / path; }
  // Appended bytes keep a program runnable and tell the card's copy from the installed one.
  void mark(const std::string& cardFile) {
    std::ofstream(card(cardFile), std::ios::binary | std::ios::app) << "\n#update-marker#";
  }
  static bool marked(const fs::path& file) { return slurp(file).ends_with("\n#update-marker#"); }
  void sign() {
    auto r = zel({"package", "sign", "update"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  void startUpdate() {
    ASSERT_EQ(zel({"card", "insert", "update"}).exitCode, 0);
    ASSERT_NE(start("\\Storage Card\\__swup__\\cardflash.exe"), 0u);
    ASSERT_EQ(zel({"wait", "--window", "Dialog/cardflash", "--timeout", "15000"}).exitCode, 0);
    // Touches reach it once it shows, after its start-up.
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
      std::istringstream lines(zel({"windows"}).out);
      for (std::string line; std::getline(lines, line);)
        shown = shown || (line.find("\"cardflash\"") != std::string::npos && line.find(" yes ") != std::string::npos);
      if (!shown) ::usleep(50'000);
    }
    ASSERT_TRUE(shown);
  }
  void touch(UpdateItem item) {
    const auto& r = kMenuButtons[item].rect;
    ASSERT_EQ(zel({"tap", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2)}).exitCode, 0);
  }
  // Every file of the flash store with its bytes.
  std::map<std::string, std::string> flashFiles() const {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(flash()))
      if (e.is_regular_file()) out[fs::relative(e.path(), flash()).string()] = slurp(e.path());
    return out;
  }
  bool restartedIntoTheShell() {
    // The board runs no program of its own before (--no-boot): the shell comes with the restart.
    return waitForLog("board: reboot", 30000) && waitForLog("started \\\\ResidentFlash\\\\App\\\\ZelHome.exe", 30000);
  }
  std::string version() const { return slurp(flash("swver.dat")); }
  void failDuringTheJob(const std::function<void(zel::testing::FlashGate&)>& meanwhile);
  // Milliseconds of the day of the first log line holding `text`, -1 without one.
  static long logTime(const std::string& log, const std::string& text) {
    size_t at = log.find(text);
    if (at == std::string::npos) return -1;
    size_t line = log.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    int h = 0, m = 0, sec = 0, ms = 0;
    if (std::sscanf(log.c_str() + line, "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4) return -1;
    return ((h * 60L + m) * 60 + sec) * 1000 + ms;
  }
};

TEST_F(CardUpdateScenario, AppsReplaceAProgramAndTheUnitRestartsIntoIt) {
  mark("__swup__/App/ZelHome.exe");
  sign();
  startUpdate();
  touch(APPS);
  ASSERT_TRUE(waitForLog("cardflash.exe: Start Software Update", 15000));
  ASSERT_TRUE(waitForLog("Completed\\.+ Power Reset", 60000)) << boardOutput();
  EXPECT_EQ(zel({"wait", "--tx", "710601003BB3", "--timeout", "10000"}).exitCode, 0) << "the restart frame";
  ASSERT_TRUE(restartedIntoTheShell());
  EXPECT_TRUE(marked(flash("App/ZelHome.exe")));
  EXPECT_EQ(version(), std::string("\0\0\0\0\x09\0\0\0\x17\0\0\0", 12));
  EXPECT_FALSE(fs::exists(flash("App.new~")));
  EXPECT_FALSE(fs::exists(flash("App.old~")));
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ZelHome.exe") != std::string::npos; }));
}

TEST_F(CardUpdateScenario, ATamperedFileRefusesTheJobAndChangesNothing) {
  {
    std::fstream f(card("__swup__/App/LinkHub.exe"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    f.put('\x5a');
  }
  auto before = flashFiles();
  startUpdate();
  touch(APPS);
  ASSERT_TRUE(waitForLog("update refused: .*LinkHub.exe", 30000)) << boardOutput();
  ASSERT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] result 3", 15000));
  EXPECT_EQ(flashFiles(), before);
  EXPECT_EQ(boardOutput().find("restart frame"), std::string::npos);
  EXPECT_EQ(boardOutput().find("terminated"), std::string::npos) << "nothing was stopped";
}

TEST_F(CardUpdateScenario, ReportsComeOnlyFromItsOwnProcessAndOneInstanceRuns) {
  startUpdate();
  // "Installed" from outside, then the job's completion: neither is taken.
  ASSERT_EQ(zel({"post", "--title", "cardflash", "0x462", "22", "0"}).exitCode, 0);
  ASSERT_EQ(zel({"send", "--title", "cardflash", "0x7E7", "0x722", "0"}).exitCode, 0);
  // Posted after the report, so handled after it: its line shows the report was seen.
  ASSERT_EQ(zel({"post", "--title", "cardflash", "0x113", "200", "0"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] menu"));
  EXPECT_EQ(boardOutput().find("[CARDFLASH] result"), std::string::npos);
  EXPECT_FALSE(fs::exists(flash("swver.dat")));
  EXPECT_EQ(boardOutput().find("restart frame"), std::string::npos);

  unsigned second = start("\\Storage Card\\__swup__\\cardflash.exe");
  ASSERT_NE(second, 0u);
  std::string ended = std::to_string(second) + " cardflash.exe ended exit=4294967295";
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(ended) != std::string::npos; }, 15000, true));
  EXPECT_EQ(zel({"wait", "--window", "Dialog/cardflash", "--timeout", "1000"}).exitCode, 0) << "the first one stays";
}

TEST_F(CardUpdateScenario, ASwapCutBetweenItsRenamesIsFinishedAtTheNextBoot) {
  // As a power cut leaves it: the old programs moved aside, the checked new ones staged.
  fs::rename(flash("App"), flash("App.old~"));
  fs::copy(flash("App.old~"), flash("App.new~"), fs::copy_options::recursive);
  std::ofstream(flash("App.new~/ZelHome.exe"), std::ios::binary | std::ios::app) << "\n#update-marker#";
  ASSERT_EQ(zel({"reboot"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("board: boot: finished the interrupted update of ResidentFlash/App"));
  ASSERT_TRUE(restartedIntoTheShell());
  EXPECT_TRUE(marked(flash("App/ZelHome.exe")));
  EXPECT_FALSE(fs::exists(flash("App.old~")));
  EXPECT_FALSE(fs::exists(flash("App.new~")));
}

// An APPS job with a new shell on the card, and `meanwhile` done while the job waits at
// its first use of the store: the job fails and the old shell boots after a reboot.
void CardUpdateScenario::failDuringTheJob(const std::function<void(zel::testing::FlashGate&)>& meanwhile) {
  mark("__swup__/App/ZelHome.exe");
  sign();
  startUpdate();
  {
    // Every write of the job to the store waits at the held gate.
    zel::testing::FlashGate hold(root());
    ASSERT_TRUE(hold.valid());
    hold.hold();
    touch(APPS);
    ASSERT_TRUE(waitForLog("\\*\\*\\*\\*\\* ThreadCopy", 15000));
    meanwhile(hold);
  }
  ASSERT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] result 3", 30000)) << boardOutput();
  fs::remove(flash("filler.bin"));
  ASSERT_EQ(zel({"reboot"}).exitCode, 0);
  ASSERT_TRUE(restartedIntoTheShell());
  EXPECT_FALSE(marked(flash("App/ZelHome.exe")));
  EXPECT_FALSE(fs::exists(flash("swver.dat")));
  EXPECT_FALSE(fs::exists(flash("App.new~")));
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ZelHome.exe") != std::string::npos; }));
}

TEST_F(CardUpdateScenario, ACardPulledDuringTheJobLeavesTheOldProgramsAfterAReboot) {
  failDuringTheJob([this](zel::testing::FlashGate&) { ASSERT_EQ(zel({"card", "remove"}).exitCode, 0); });
}

TEST_F(CardUpdateScenario, AFlashFillingUpDuringTheJobLeavesTheOldProgramsAfterAReboot) {
  failDuringTheJob([this](zel::testing::FlashGate& hold) {
    // Another writer takes nearly all of the store meanwhile.
    std::ofstream(flash("filler.bin")).close();
    fs::resize_file(flash("filler.bin"), 500ull << 20);
    hold.invalidate();
  });
}

TEST_F(CardUpdateScenario, NaviProgramKeepsTheInstalledMaps) {
  fs::create_directories(flash("IGO/maps"));
  std::ofstream(flash("IGO/maps/Installed.fbl")) << "installed map";
  std::ofstream(flash("igo.db")) << "db";
  mark("igo/igopna.exe");
  sign();
  startUpdate();
  touch(NAVI_PROGRAM);
  ASSERT_TRUE(waitForLog("Completed\\.+ Power Reset", 60000)) << boardOutput();
  EXPECT_TRUE(marked(flash("IGO/igopna.exe")));
  EXPECT_EQ(slurp(flash("IGO/maps/Installed.fbl")), "installed map");
  EXPECT_FALSE(fs::exists(flash("IGO/maps/Europe.fbl"))) << "the card's maps stay on the card";
  EXPECT_FALSE(fs::exists(flash("igo.db")));
}

TEST_F(CardUpdateScenario, MapsFromAnEmptyFolderShowTheNoFilesPictureForASecond) {
  for (auto& e : fs::directory_iterator(card("igo/maps"))) fs::remove(e.path());
  sign();
  startUpdate();
  touch(MAPS);
  ASSERT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] menu", 15000)) << boardOutput();
  std::string log = boardOutput();
  auto shown = logTime(log, "[CARDFLASH] result 3"), back = logTime(log, "[CARDFLASH] menu");
  ASSERT_GE(shown, 0);
  // Both stamps come from the board as the lines arrive, a few ms apart from the timer.
  EXPECT_GE(back - shown, 900) << "the no-files picture stays for a second";
  EXPECT_LT(back - shown, 10000);
  EXPECT_EQ(log.find("Start Software Update"), std::string::npos);
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Share of the progress bar that is filled, in percent.
int barProgress(const std::vector<uint32_t>& pixels, int width) {
  int filled = 0;
  const int y = kProgressBarY + 4, barWidth = 324;
  for (int x = kProgressBarX; x < kProgressBarX + barWidth; ++x) {
    uint32_t p = pixels[static_cast<size_t>(y * width + x)];
    int r = (p >> 16) & 0xFF, b = p & 0xFF;
    filled += b - r > 60;  // the bar is blue, its track grey
  }
  return filled * 100 / barWidth;
}

TEST_F(CardUpdateScenario, TheOsUpdateCreepsAndTheNewVersionIsReportedAfterTheRestart) {
  ASSERT_TRUE(install("dev_probe", "\\ResidentFlash\\Test\\dev_probe.exe"));
  ASSERT_NE(start("\\ResidentFlash\\Test\\dev_probe.exe", "spi-version"), 0u);
  ASSERT_TRUE(waitForLog("spi version ok=1 returned=4 bytes=0105"));
  startUpdate();
  touch(OS);
  ASSERT_TRUE(waitForLog("sdupdll: image 01.06, running 01.05", 30000)) << boardOutput();
  std::vector<int> seen;
  std::string shot = root() + "/../os.png";
  while (boardOutput().find("[CARDFLASH] result") == std::string::npos && seen.size() < 2000) {
    ASSERT_EQ(zel({"screenshot", shot}).exitCode, 0);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(zel::wm::readPng(shot, &pixels, &w, &h));
    if (boardOutput().find("[CARDFLASH] result") != std::string::npos) break;  // the shot may show the result
    seen.push_back(barProgress(pixels, w));
  }
  ASSERT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] result 0", 30000));
  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "the bar only creeps forward";
  EXPECT_LE(seen.back(), 96);
  EXPECT_GT(seen.back(), seen.front()) << "1 % every 220 ms while the library works";
  ASSERT_TRUE(restartedIntoTheShell());
  ASSERT_NE(start("\\ResidentFlash\\Test\\dev_probe.exe", "spi-version"), 0u);
  EXPECT_TRUE(waitForLog("spi version ok=1 returned=4 bytes=0106"));

  // The same image again: nothing to do, and back to the menu.
  startUpdate();
  touch(OS);
  EXPECT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] result 1", 30000)) << boardOutput();
  EXPECT_TRUE(waitForLog("cardflash.exe: \\[CARDFLASH\\] menu", 15000));
}

TEST_F(CardUpdateScenario, ACorruptOrUnsignedOsImageIsAnErrorAndInstallsNothing) {
  {
    std::fstream f(card("__osup__/NK.img"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(5000);
    f.put('\x33');
  }
  struct Case {
    bool resigned;  // the package vouches for the changed image; its own signature does not
    const char* why;
  } cases[] = {{false, "OS update refused"}, {true, "sdupdll: .* is not a signed image"}};
  for (const auto& c : cases) {
    if (c.resigned) sign();
    startUpdate();
    touch(OS);
    EXPECT_TRUE(waitForLog(c.why, 30000)) << boardOutput();
    // The error picture stays and takes no touch: the program is ended from outside.
    for (int i = 0; i < 600 && countOf(boardOutput(), "[CARDFLASH] result 2") < (c.resigned ? 2 : 1); ++i)
      ::usleep(50'000);
    EXPECT_EQ(countOf(boardOutput(), "[CARDFLASH] result 2"), c.resigned ? 2 : 1);
    ASSERT_EQ(zel({"kill", "cardflash.exe"}).exitCode, 0);
    ASSERT_EQ(zel({"wait", "--gone", "Dialog", "--timeout", "15000"}).exitCode, 0);
  }
  EXPECT_EQ(boardOutput().find("installed, active after the restart"), std::string::npos);
  EXPECT_EQ(boardOutput().find("restart frame"), std::string::npos);
}

}  // namespace
