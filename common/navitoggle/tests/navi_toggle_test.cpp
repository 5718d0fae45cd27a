#include "navitoggle/navi_toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakeNaviHost : navitoggle::NaviHost {
  bool startWorks = true;
  std::vector<std::string> started;
  std::vector<std::string> raised;
  bool StartProgram(const std::string& cePath) override {
    started.push_back(cePath);
    return startWorks;
  }
  void RaiseWindowOfClass(const char* windowClass) override { raised.push_back(windowClass); }
};

TEST(NaviToggleTest, StartsTheProgramThenBringsTheWindowBackInTurn) {
  FakeNaviHost host;
  navitoggle::NaviToggle toggle(host, "\\IGO\\igopna.exe", "ZEL_CALCULATOR");
  toggle.Press();
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\igopna.exe"});
  EXPECT_TRUE(host.raised.empty());
  toggle.Press();
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALCULATOR"});
  toggle.Press();
  EXPECT_EQ(host.started.size(), 2u);
}

TEST(NaviToggleTest, AMissingProgramStillCountsAsStarted) {
  FakeNaviHost host;
  host.startWorks = false;
  navitoggle::NaviToggle toggle(host, "\\IGO\\RouteStart.exe", "ZEL_CALENDAR");
  toggle.Press();
  EXPECT_TRUE(toggle.NavigationShown());
  toggle.Press();
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALENDAR"});
  EXPECT_EQ(host.started.size(), 1u);
}

}  // namespace
