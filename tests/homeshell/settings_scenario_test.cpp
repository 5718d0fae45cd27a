// The settings screens of the home shell on a booted board: what a touch sends on the
// link, and what the screen shows of what the microcontroller reports.
#include "shell_scenario.h"

namespace {

using namespace shell_scenario;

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
    for (int dx = 0; dx < 20; ++dx) ASSERT_EQ(after.at(391 + dx, 69 + dy), before.at(276 + dx, 69 + dy)) << dx << "," << dy;
}

}  // namespace
