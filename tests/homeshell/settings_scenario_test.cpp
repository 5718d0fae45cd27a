// The settings screens of the home shell on a booted board: what a touch sends on the
// link, and what the screen shows of what the microcontroller reports.
#include "shell_scenario.h"

namespace {

using namespace shell_scenario;

// Pixels that differ between two screens outside every one of the rectangles.
int differencesOutside(const Screenshot& a, const Screenshot& b, std::initializer_list<Rect> allowed) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      bool inside = false;
      for (const Rect& r : allowed) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      count += !inside;
    }
  return count;
}

class SettingsScenario : public HomeShellScenario {
 protected:
  // The settings menu, then one of its buttons; the screen is stable when this returns.
  void openSettings() {
    bootShell();
    settings = tapUntil(400, 180, [&](const Screenshot& s) { return s != home; });
    ASSERT_EQ(settings.width, 480);
  }
  // The home screen's SETTING locks touches for a second: tapped until it answers.
  Screenshot enter(int x, int y) {
    return tapUntil(x, y, [&](const Screenshot& s) { return s != settings; });
  }
  void setMcu(const std::string& field, const std::string& value) {
    ASSERT_EQ(zel({"mcu", "set", field, value}).exitCode, 0);
  }

  // The board keeps the backlight driver's level in its device state.
  bool waitBacklight(int level) {
    const std::string wanted = "\"backlight\": " + std::to_string(level) + ",";
    for (auto end = Clock::now() + std::chrono::seconds(15); Clock::now() < end; pause(100)) {
      std::ifstream in(root() + "/.zel/devices.json");
      if (std::string(std::istreambuf_iterator<char>(in), {}).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  void frame(const std::string& group, const std::string& sub, const std::string& data) {
    ASSERT_EQ(zel({"frame", "--group", group, "--sub", sub, "--data", data}).exitCode, 0);
  }

  Screenshot settings;
};

constexpr int kSoundX = 90, kSoundY = 100;
constexpr int kSoundTab2X = 390, kTabY = 245;

// Page I's bar is drawn 248 x level / 50 wide from x 151: at 10 it ends after column
// 199, at 40 after column 348; columns beyond it show the empty track in both.
TEST_F(SettingsScenario, TrafficAnnouncementBarEndsWhereTheReportedVolumeSays) {
  openSettings();
  std::vector<Screenshot> pages;
  for (int volume : {10, 40}) {
    setMcu("tavolume", std::to_string(volume));
    pages.push_back(enter(kSoundX, kSoundY));
    ASSERT_EQ(pages.back().width, 480);
    tap(450, 25);  // back to the settings menu
    ASSERT_EQ(waitScreen([&](const Screenshot& s) { return s == settings; }).width, 480);
  }
  const Screenshot &at10 = pages[0], &at40 = pages[1];
  for (int y : {194, 204}) {
    EXPECT_EQ(at10.at(151, y), at40.at(151, y));
    EXPECT_EQ(at10.at(199, y), at40.at(199, y));
    EXPECT_NE(at10.at(200, y), at40.at(200, y));
    EXPECT_NE(at10.at(348, y), at40.at(348, y));
    EXPECT_EQ(at10.at(349, y), at40.at(349, y));
  }
}

// A held arrow steps the shown level (2 at once, then after 450 ms every 90 ms) and the
// release sends the level reached, once; the status that answers moves the marker.
TEST_F(SettingsScenario, HoldingBassUpFromZeroSendsTenOnceOnRelease) {
  openSettings();
  setMcu("bass", "5");
  enter(kSoundX, kSoundY);
  tap(kSoundTab2X, kTabY);
  Screenshot before = waitScreen([&](const Screenshot& s) { return s.at(286, 81) != settings.at(286, 81); });
  ASSERT_EQ(before.width, 480);
  const size_t bassSends = countTx("71 07 00 01 14");

  ASSERT_EQ(zel({"tap", "439", "81", "--hold", "1500"}).exitCode, 0);
  ASSERT_TRUE(waitLink("tx 71 07 00 01 14 0A"));
  ASSERT_TRUE(waitLink("bass=10"));
  EXPECT_EQ(countTx("71 07 00 01 14"), bassSends + 1);

  // The marker (20 x 24) moved from x 276 (level 0) to 391 (level 10), row 69.
  Screenshot after = waitScreen([&](const Screenshot& s) { return s.at(395, 81) == before.at(280, 81); });
  ASSERT_EQ(after.width, 480);
  for (int dy = 0; dy < 24; ++dy)
    for (int dx = 0; dx < 20; ++dx)
      ASSERT_EQ(after.at(391 + dx, 69 + dy), before.at(276 + dx, 69 + dy)) << dx << "," << dy;
}

// Each arrow tap on page I steps the level and applies it at once, also at the ends of
// the scale; the back arrow hands the driver the level to keep.
TEST_F(SettingsScenario, BacklightStepsReachTheDriverAndLeavingPageOneKeepsTheLevel) {
  openSettings();
  ASSERT_EQ(enter(250, 100).width, 480);
  for (int i = 0; i < 11; ++i) tap(453, 93);
  EXPECT_TRUE(waitBacklight(10));
  for (int i = 0; i < 11; ++i) tap(157, 93);
  EXPECT_TRUE(waitBacklight(0));
  for (int i = 0; i < 7; ++i) tap(453, 93);
  EXPECT_TRUE(waitBacklight(7));
  tap(450, 25);
  EXPECT_TRUE(waitForLog("PWM1: backlight level 7 kept"));
}

// Page II draws what the display-state frame says: with 0xC0 DUAL ON and KEY DVD lit
// and the volume bar 248 x 20 / 50 = 99 pixels wide from x 158 (at 40: 198).
TEST_F(SettingsScenario, DisplayStateFrameDrawsDualOnKeyDvdAndTheVolumeBar) {
  openSettings();
  ASSERT_EQ(enter(250, 100).width, 480);
  Screenshot pageOne = stableScreen();
  tap(440, 245);
  ASSERT_EQ(waitScreen([&](const Screenshot& s) { return s != pageOne; }).width, 480);
  std::vector<Screenshot> shots;
  // The tuner status repeats the dual flag: the model is told the same state.
  setMcu("dual", "on");
  for (const char* state : {"8014", "C014", "C028"}) {
    Screenshot before = stableScreen();
    setMcu("dualdvd", state[0] == 'C' ? "on" : "off");
    frame("0", "8", state);
    shots.push_back(waitScreen([&](const Screenshot& s) { return s != before; }));
    ASSERT_EQ(shots.back().width, 480) << state;
  }
  const Screenshot &current = shots[0], &dvd20 = shots[1], &dvd40 = shots[2];
  // From CURRENT to DVD only the key boxes, the arrows and the bar with its number change
  // (and the on-screen display's zone item in the top left corner, another program's).
  EXPECT_EQ(differencesOutside(current, dvd20, {{117, 121, 332, 156}, {117, 181, 447, 213}, {0, 0, 160, 45}}), 0);
  EXPECT_GT(differ(current, dvd20, {117, 121, 215, 156}).inside, 0);
  for (int y : {186, 208}) {
    EXPECT_EQ(dvd20.at(158, y), dvd40.at(158, y));
    EXPECT_EQ(dvd20.at(256, y), dvd40.at(256, y));
    EXPECT_NE(dvd20.at(257, y), dvd40.at(257, y));
    EXPECT_NE(dvd20.at(355, y), dvd40.at(355, y));
    EXPECT_EQ(dvd20.at(356, y), dvd40.at(356, y));
  }
}

// The 12/24 box switches to the 24-hour display: the "24" badge at (408, 125) and the
// AM/PM cover at (160, 118) appear and only the hour may change; the back arrow sets
// the clock, tells the microcontroller and writes the choice.
TEST_F(SettingsScenario, ApplyAndLeaveInTwentyFourHourModeWritesOneInUtf16) {
  openSettings();
  Screenshot twelve = enter(390, 100);
  ASSERT_EQ(twelve.width, 480);
  tap(436, 144);
  Screenshot twentyFour = waitScreen([&](const Screenshot& s) { return s != twelve; });
  ASSERT_EQ(twentyFour.width, 480);
  EXPECT_EQ(differencesOutside(twelve, twentyFour, {{408, 125, 464, 165}, {160, 118, 206, 164}, {238, 136, 269, 156}}),
            0);
  EXPECT_GT(differ(twelve, twentyFour, {408, 125, 464, 165}).inside, 0);
  EXPECT_GT(differ(twelve, twentyFour, {160, 118, 206, 164}).inside, 0);

  tap(450, 25);
  ASSERT_TRUE(waitTx("710D000300", 15000));
  ASSERT_EQ(waitScreen([&](const Screenshot& s) { return s == settings; }).width, 480);
  std::ifstream in(hostPath("\\ResidentFlash\\TimeSystem.bin"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("1\0", 2));
}

// An option touched is lit once the microcontroller reports it, in its own row's
// boxes and nowhere else: REG ON on RDS page I, LOUD ON on sound page III.
TEST_F(SettingsScenario, OptionsLightInTheirRowWhenTheMicrocontrollerReportsThem) {
  openSettings();
  struct Case {
    int enterX, enterY;  // the settings menu button
    int tabX;            // the page tab, 0: the page opens first
    int optionX, optionY;
    Rect row;
  };
  for (const Case& c : {Case{90, 200, 0, 167, 174, {129, 161, 313, 187}},
                        Case{kSoundX, kSoundY, 440, 166, 145, {117, 128, 332, 163}}}) {
    Screenshot page = enter(c.enterX, c.enterY);
    ASSERT_EQ(page.width, 480);
    if (c.tabX) {
      tap(c.tabX, kTabY);
      page = waitScreen([&](const Screenshot& s) { return s != page; });
      ASSERT_EQ(page.width, 480);
    }
    tap(c.optionX, c.optionY);
    Screenshot lit = waitScreen([&](const Screenshot& s) { return differ(page, s, c.row).inside > 0; });
    ASSERT_EQ(lit.width, 480);
    // The on-screen display may name the change in the top left corner.
    EXPECT_EQ(differencesOutside(page, lit, {c.row, {0, 0, 160, 45}}), 0) << c.enterX;
    tap(450, 25);
    ASSERT_EQ(waitScreen([&](const Screenshot& s) { return s == settings; }).width, 480);
  }
}

// The reset deletes the files whose names begin with one of the seven, case and all:
// last.dat.bak goes, LAST.DAT stays; then the restart frame goes straight to the link.
TEST_F(SettingsScenario, FactoryResetDeletesByTheStartOfTheNameAndRestartsTheUnit) {
  openSettings();
  for (const char* name : {"last.dat.bak", "LAST.DAT", "pwm_set.dat", "keep.txt"})
    std::ofstream(hostPath(std::string("\\ResidentFlash\\") + name)) << "x";
  Screenshot info = enter(240, 200);
  ASSERT_EQ(info.width, 480);
  tap(384, 23);
  ASSERT_EQ(waitScreen([&](const Screenshot& s) { return s != info; }).width, 480);
  tap(154, 156);
  ASSERT_TRUE(waitTx("710601003BB3"));
  const std::string flash = root() + "/ResidentFlash/";
  EXPECT_FALSE(std::filesystem::exists(flash + "last.dat.bak"));
  EXPECT_FALSE(std::filesystem::exists(flash + "pwm_set.dat"));
  EXPECT_TRUE(std::filesystem::exists(flash + "LAST.DAT"));
  EXPECT_TRUE(std::filesystem::exists(flash + "keep.txt"));
  EXPECT_TRUE(waitForLog("board: restart frame: the unit restarts"));
}

class UpdateScenario : public SettingsScenario {
 protected:
  // A card whose update program is a test program; signed for this device or not.
  void makeCard(bool sign) {
    const std::string card = root() + "/cards/upd";
    std::filesystem::create_directories(card + "/__swup__");
    std::filesystem::copy_file(zel::testing::buildDir() + "/bin/ceprobe", card + "/__swup__/cardflash.exe");
    std::filesystem::create_directories(card + "/igo");
    if (sign) ASSERT_EQ(zel({"package", "sign", "upd"}).exitCode, 0);
    ASSERT_EQ(zel({"card", "insert", "upd"}).exitCode, 0);
  }
  // UPDATE changes no screen, so the second of input lock after SETTING is waited out:
  // it began before the settings menu was first seen.
  void openSettingsAndWaitOutTheLock() {
    openSettings();
    pause(1000);
  }
  size_t startsOfTheUpdate() {
    const std::string log = boardOutput();
    size_t n = 0;
    for (size_t at = log.find("started \\ResidentFlash\\cardflash.exe"); at != std::string::npos;
         at = log.find("started \\ResidentFlash\\cardflash.exe", at + 1))
      ++n;
    return n;
  }
};

// Two presses within the 3 s of the first: one report, one start of the checked copy.
TEST_F(UpdateScenario, TwoPressesWithinThreeSecondsWriteTheReportAndStartTheUpdateOnce) {
  openSettingsAndWaitOutTheLock();
  makeCard(true);
  std::filesystem::create_directories(root() + "/ResidentFlash/igo/MAP");
  std::ofstream(root() + "/ResidentFlash/igo/MAP/road.fbl") << "12345";
  // A link out of the device is neither listed nor walked.
  std::filesystem::create_directory_symlink("/", root() + "/ResidentFlash/igo/outside");
  tap(109, 30);
  tap(109, 30);
  ASSERT_TRUE(waitForLog("board: started \\\\ResidentFlash\\\\cardflash\\.exe"));
  pause(1000);
  EXPECT_EQ(startsOfTheUpdate(), 1u);

  std::ifstream in(root() + "/ResidentFlash/Examine.txt", std::ios::binary);
  const std::string report(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(report.size(), 1024u + 3 * 4096u);
  EXPECT_EQ(report.rfind("ZEL Examine txt File\r\n", 0), 0u);
  const std::string mapHead = "\r\n\\ResidentFlash\\igo\\map---------------------------\r\n";
  EXPECT_EQ(report.substr(1024, mapHead.size() + 1), mapHead + '\0');
  EXPECT_NE(report.find("\r\nroad.fbl\t\t5\t bytes"), std::string::npos);
  EXPECT_EQ(report.find("outside"), std::string::npos);
  std::ifstream copy(root() + "/cards/upd/Examine.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), report);
}

TEST_F(UpdateScenario, AnUnsignedCardProgramRunsNothing) {
  openSettingsAndWaitOutTheLock();
  makeCard(false);
  tap(109, 30);
  EXPECT_TRUE(waitForLog("ZelHome\\.exe: update program refused"));
  pause(500);
  EXPECT_EQ(startsOfTheUpdate(), 0u);
  EXPECT_FALSE(std::filesystem::exists(root() + "/ResidentFlash/cardflash.exe"));
}

}  // namespace
