// LinkStop and RouteStart on a board, started as service staff and the shell start them.
#include "outside_fixture.h"

namespace {

// Each test starts a tool and judges it by its message box in the log, its exit code in the
// process list and the windows that stay or go. The number start returns is matched against the
// process list, which tells two runs of the same tool apart. Counts of log lines come after the
// tool has ended or shown its box, so that a zero means the text did not appear up to then.
constexpr const char* kLinkStop = "\\ResidentFlash\\App\\LinkStop.exe";
constexpr const char* kRouteStart = "\\ResidentFlash\\IGO\\RouteStart.exe";

TEST_F(OutsideScenario, LinkStopClosesTheRunningLinkManager) {
  ASSERT_NE(start("\\ResidentFlash\\App\\LinkHub.exe"), 0u);
  ASSERT_TRUE(waitWindow("ZEL_LINKHUB"));
  const unsigned tool = start(kLinkStop);
  ASSERT_NE(tool, 0u);
  EXPECT_TRUE(waitForLog("LinkStop\\.exe: message box \"message\": SPI manager is closed"));
  EXPECT_EQ(zel({"wait", "--gone", "ZEL_LINKHUB", "--timeout", "15000"}).exitCode, 0);
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        // The leading process number ties the line to this very start.
        return ps.find(std::to_string(tool) + " LinkStop.exe ended exit=0") != std::string::npos;
      },
      15000, true));
  EXPECT_EQ(countLog("cannot find SPI manager"), 0u);
}

TEST_F(OutsideScenario, LinkStopWithoutALinkManagerSaysSo) {
  ASSERT_NE(start(kLinkStop), 0u);
  EXPECT_TRUE(waitForLog("LinkStop\\.exe: message box \"[^\"]*\": cannot find SPI manager"));
  // The box awaited above is already in the log, so the tool has made its choice by the time this
  // counts.
  EXPECT_EQ(countLog("SPI manager is closed"), 0u);
}

// The launcher does not look for a running navigation: the second start of the
// navigation program finds the first and raises it.
TEST_F(OutsideScenario, EveryRouteStartStartsNavigationOnceMore) {
  for (int run = 0; run < 2; ++run) {
    const unsigned launcher = start(kRouteStart);
    ASSERT_NE(launcher, 0u);
    ASSERT_TRUE(waitForPs(
        [&](const std::string& ps) {
          return ps.find(std::to_string(launcher) + " RouteStart.exe ended exit=0") != std::string::npos;
        },
        15000, true));
    // Waiting for the window in the first round makes sure the second launcher's navigation has a
    // first one to find.
    ASSERT_TRUE(waitWindow("iGO 2006"));
  }
  EXPECT_TRUE(waitForLog("igopna\\.exe: \\[igopna\\] already running, brought to the front"));
  // Both starts are counted, since the second process does run before it notices the first.
  EXPECT_EQ(countLog("started \\ResidentFlash\\IGO\\igopna.exe"), 2u);
}

TEST_F(OutsideScenario, RouteStartWithoutNavigationEndsQuietly) {
  // SetUp has installed the program, so it is taken away here, before the launcher looks for it.
  std::filesystem::remove(hostPath("\\ResidentFlash\\IGO\\igopna.exe"));
  const unsigned launcher = start(kRouteStart);
  ASSERT_NE(launcher, 0u);
  ASSERT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(launcher) + " RouteStart.exe ended exit=0") != std::string::npos;
      },
      15000, true));
  EXPECT_EQ(countLog("igopna"), 0u);
}

}  // namespace

// With its message box waiting for the user, the first tool still runs: a second start
// brings it forward and ends at once.
class LinkStopWithABoxUp : public OutsideScenario {
 protected:
  // Leaving out the fixture's "--msgbox auto" keeps a box on screen until the test answers it.
  std::vector<std::string> upArguments() const override { return {}; }
};

TEST_F(LinkStopWithABoxUp, SecondStartRaisesTheFirstAndEndsWithMinusOne) {
  const unsigned first = start(kLinkStop);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(waitForLog("LinkStop\\.exe: message box \"[^\"]*\": cannot find SPI manager"));
  const unsigned second = start(kLinkStop);
  ASSERT_NE(second, 0u);
  // The process list shows the exit code unsigned, so -1 is looked for as 4294967295.
  const std::string minusOne = std::to_string(second) + " LinkStop.exe ended exit=" + std::to_string(uint32_t(-1));
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(minusOne) != std::string::npos; }, 15000, true))
      << zel({"ps", "--all"}).out;
  // The box is answered only after the second start has ended, because the first tool has to be
  // still running for the second to find it.
  ASSERT_EQ(zel({"msgbox", "ok"}).exitCode, 0);
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(first) + " LinkStop.exe ended exit=0") != std::string::npos;
      },
      15000, true));
  // One box in all: the second start put up none of its own.
  EXPECT_EQ(countLog("cannot find SPI manager"), 1u);
}
