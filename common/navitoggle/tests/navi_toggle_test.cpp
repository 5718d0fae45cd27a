/*
 * Drives NaviToggle with a recording host and checks that presses alternate between starting the
 * program and raising the window, beginning with a start.
 */
#include "navitoggle/navi_toggle.h"
#include "navitoggle/recording_navi_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using FakeNaviHost = navitoggle::RecordingNaviHost;

TEST(NaviToggleTest, StartsTheProgramThenBringsTheWindowBackInTurn) {
  FakeNaviHost host;
  navitoggle::NaviToggle toggle(host, "\\IGO\\igopna.exe", "ZEL_CALCULATOR");
  toggle.Press();
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\igopna.exe"});
  EXPECT_TRUE(host.raised.empty());
  toggle.Press();
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALCULATOR"});
  // The third press starts the program again, as the second one reset the state.
  toggle.Press();
  EXPECT_EQ(host.started.size(), 2u);
}

TEST(NaviToggleTest, AMissingProgramStillCountsAsStarted) {
  FakeNaviHost host;
  // The recorder notes the attempt even though it reports failure, so started still holds one
  // entry after both presses.
  host.startWorks = false;
  navitoggle::NaviToggle toggle(host, "\\IGO\\RouteStart.exe", "ZEL_CALENDAR");
  toggle.Press();
  EXPECT_TRUE(toggle.NavigationShown());
  toggle.Press();
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALENDAR"});
  EXPECT_EQ(host.started.size(), 1u);
}

}  // namespace
