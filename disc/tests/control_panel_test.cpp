// The control panel: opening, its commands and time-outs, the media and the
// navigation voice.
#include "disc_fixture.h"
#include "linkmsg/link_message.h"

namespace disc_test {
namespace {

using namespace disc;

// Media 1 and 2 present; the disc (1) is the current medium.
TunerStatus twoMedia() { return TunerStatus().set(13, 0x80); }

// Each test begins with the panel open, media 1 and 2 present and medium 1 current. The commands
// are cleared last, so a test counts only what its own touches send.
class PanelTest : public DiscTest {
 protected:
  void SetUp() override {
    startVideo(twoMedia());
    frame(SourceReport(0x20, 1));
    touch(100, 100);
    ASSERT_EQ(screen.ShownStatus(), STATUS_PANEL);
    host.commands.clear();
  }
};

// start() stops before the first status and the video timer, so the splash is still up when the
// touch arrives.
TEST_F(DiscTest, TouchDuringTheSplashOpensNothing) {
  start();
  touch(100, 100);
  EXPECT_EQ(screen.ShownStatus(), -1);
  EXPECT_FALSE(screen.Marks().m_bPanel);
}

TEST_F(PanelTest, OpensForTenSeconds) {
  EXPECT_TRUE(screen.Marks().m_bPanel);
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 10000u);
  // The fake host only notes timers; the time-out happens because the test calls OnTimer itself.
  screen.OnTimer(TIMER_PICTURE_TIMEOUT);
  EXPECT_EQ(screen.ShownStatus(), -1);
  EXPECT_FALSE(screen.Marks().m_bPanel);
}

// One touch point on the panel and the value that must go out with LINK_CMD_DISC.
struct ControlCase {
  const char* name;
  POINT at;
  int value;
};

class PanelControl : public PanelTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(PanelControl, SendsItsDiscCommandAndKeepsThePanelTenSecondsMore) {
  // Opening the panel already set this timer to 10000. Clearing it first means the check below
  // passes only if the touch started it again.
  host.timers.clear();
  touch(GetParam().at.x, GetParam().at.y);
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_DISC);
  EXPECT_EQ(host.commands[0].value, GetParam().value);
  EXPECT_EQ(host.commands[0].sender, 5);
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 10000u);
  EXPECT_EQ(screen.ShownStatus(), STATUS_PANEL);
}

INSTANTIATE_TEST_SUITE_P(Controls, PanelControl,
                         ::testing::Values(ControlCase{"down", {380, 250}, 1}, ControlCase{"up", {380, 150}, 2},
                                           ControlCase{"left", {300, 200}, 3}, ControlCase{"right", {440, 200}, 4},
                                           ControlCase{"enter", {380, 200}, 5}, ControlCase{"playPause", {100, 250}, 7},
                                           ControlCase{"stop", {160, 250}, 8}, ControlCase{"previous", {30, 250}, 12},
                                           ControlCase{"next", {230, 250}, 13}),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                           // The name becomes part of the test's name, where googletest accepts no
                           // spaces or punctuation, hence "playPause".
                           return std::string(info.param.name);
                         });

TEST_F(PanelTest, CurrentMediumClosesThePanelWithoutACommand) {
  // Lies on the icon of medium 1, whose left edge is at x = 257.
  touch(270, 18);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(screen.ShownStatus(), -1);
  EXPECT_FALSE(screen.Marks().m_bPanel);
}

TEST_F(PanelTest, AnotherPresentMediumIsSelected) {
  // Lies on the icon that starts at x = 207, medium 2. Selecting it sends the medium's number and
  // closes the panel.
  touch(220, 18);
  EXPECT_EQ(host.commandWords(), (std::vector<std::pair<int32_t, int32_t>>{{LINK_CMD_SOURCE_DISC, 2}}));
  EXPECT_EQ(screen.ShownStatus(), -1);
  EXPECT_FALSE(screen.Marks().m_bPanel);
}

TEST_F(PanelTest, AbsentMediumCountsAsATouchElsewhere) {
  touch(320, 18);  // the card, not present
  EXPECT_TRUE(host.commands.empty());
  EXPECT_FALSE(screen.Marks().m_bPanel);
}

TEST_F(PanelTest, TouchElsewhereRestoresTheMute) {
  // Bit 0x01 of byte 4 is the mute. Building on twoMedia() keeps both media present in this status
  // too.
  frame(twoMedia().set(4, 0x01).frame());  // muted: MUTE replaces the panel
  touch(100, 100);                         // the panel again
  ASSERT_EQ(screen.ShownStatus(), STATUS_PANEL);
  touch(100, 100);
  EXPECT_EQ(screen.ShownStatus(), STATUS_MUTE);
}

TEST_F(PanelTest, NavigationVoiceOnlyWithTheNavigationWindow) {
  // Without the navigation window the touch sends nothing. With it, the same spot toggles: key 35
  // switches the voice on, 36 switches it off, and the panel stays up.
  touch(120, 18);
  EXPECT_TRUE(host.commands.empty());
  host.navigation = true;
  touch(120, 18);
  EXPECT_TRUE(host.sentCommand(LINK_CMD_KEY, 35));
  EXPECT_TRUE(screen.Link().m_bNaviVoice);
  touch(120, 18);
  EXPECT_TRUE(host.sentCommand(LINK_CMD_KEY, 36));
  EXPECT_FALSE(screen.Link().m_bNaviVoice);
  EXPECT_EQ(screen.ShownStatus(), STATUS_PANEL);
}

TEST_F(PanelTest, IconsShowTheMediaAndTheCurrentOne) {
  const overlay_test::SurfaceMemory& panel = display.lastOverlay();
  // Samples 21 pixels right of an icon's left edge and 14 below its top at 7, so centre(257) reads
  // the pixel (278, 21).
  auto centre = [&](int x) { return panel.rgbAt(x + 21, 7 + 14); };
  // The icons differ from the black field the panel leaves for them; the card is absent.
  EXPECT_NE(centre(257), 0u);
  EXPECT_NE(centre(207), 0u);
  EXPECT_EQ(centre(308), 0u);
  EXPECT_NE(centre(257), centre(207)) << "the current medium has its own colour";
}

TEST_F(PanelTest, VolumeTakesThePanelAndATouchThenOpensItAgain) {
  // The first audio status only sets the volume to compare with; the step from 20 to 21 in the
  // second brings up the box.
  frame(AudioStatus(0x80, 20));
  frame(AudioStatus(0x80, 21));
  ASSERT_EQ(screen.ShownStatus(), STATUS_VOLUME);
  EXPECT_FALSE(screen.Marks().m_bPanel) << "the panel is gone";
  // This is the place of the "next" button. The first touch only opens the panel, and the second
  // one presses the button and sends 13.
  touch(230, 250);
  EXPECT_TRUE(host.commands.empty()) << "a touch on a panel that is not up sends nothing";
  EXPECT_EQ(screen.ShownStatus(), STATUS_PANEL);
  touch(230, 250);
  EXPECT_TRUE(host.sentCommand(LINK_CMD_DISC, 13));
  EXPECT_EQ(host.timers[TIMER_PICTURE_TIMEOUT], 10000u);
}

TEST_F(PanelTest, PanelWarningBlocksTouchesUntilItsTimeout) {
  // Bit 0x20 is added to the 0x80 already in byte 13, which makes 0xA0, so medium 2 stays present
  // while the warning comes up.
  frame(twoMedia().set(13, 0x20).frame());
  ASSERT_EQ(screen.ShownStatus(), STATUS_PANEL_WARNING);
  touch(230, 250);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(screen.ShownStatus(), STATUS_PANEL_WARNING);
  // Once the warning has timed out, the same touch opens the panel again.
  screen.OnTimer(TIMER_PICTURE_TIMEOUT);
  touch(230, 250);
  EXPECT_EQ(screen.ShownStatus(), STATUS_PANEL);
}

}  // namespace
}  // namespace disc_test
