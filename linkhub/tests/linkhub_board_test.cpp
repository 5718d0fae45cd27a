// LinkHub alone on a board, driven with `zel`: commands become frames on "SPI0:",
// frames reach the registered application, registration closes the others.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "board_fixture.h"

namespace {

using zel::testing::CommandResult;

// Each test starts with LinkHub running and reading its command queue. The client program is
// installed but not started, so a test decides which applications exist and in what order they
// register.
class LinkHubOnBoard : public zel::testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
    ASSERT_TRUE(install("link_client", "\\ResidentFlash\\Test\\link_client.exe"));
    ASSERT_NE(start("\\ResidentFlash\\App\\LinkHub.exe"), 0u);
    // A started process need not have opened its queue yet, so the tests wait for its reader
    // before they write commands.
    ASSERT_TRUE(waitForQueueReaders("ZEL_COMMANDQUEUE", 1));
  }

  // Polls `zel queue list` until a line of the queue matches.
  bool waitForQueueLine(const std::string& queue, const std::string& pattern, int timeoutMs = 15000) {
    // Both parts are read as a regular expression and may match anywhere in the output, so special
    // characters in them need escaping.
    const std::regex line(queue + " " + pattern);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::regex_search(zel({"queue", "list"}).out, line)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitForQueueReaders(const std::string& queue, int readers, int timeoutMs = 15000) {
    // The space after the number keeps readers=1 from matching readers=10.
    return waitForQueueLine(queue, "count=\\d+ readers=" + std::to_string(readers) + " ", timeoutMs);
  }
  // An empty queue shows that the commands were taken, not what was done with them.
  bool waitForQueueEmpty(const std::string& queue) { return waitForQueueLine(queue, "count=0 "); }

  CommandResult writeCommand(const std::string& command, const std::string& value, const std::string& data = "") {
    std::vector<std::string> args = {"queue",     "write", "ZEL_COMMANDQUEUE", "--sender", "2",
                                     "--command", command, "--value",          value};
    if (!data.empty()) args.insert(args.end(), {"--data", data});
    return zel(args);
  }

  bool registerClient(const std::string& windowClass, int appId) {
    if (start("\\ResidentFlash\\Test\\link_client.exe", windowClass + " " + std::to_string(appId)) == 0) return false;
    // Waits for the client's own report, which it logs after the registration call has returned.
    // Without a hub it logs "(no hub)", which does not match.
    return waitForLog("link_client: registered " + windowClass + " as " + std::to_string(appId) + " \\(ok\\)");
  }
};

struct CommandFrame {
  const char* command;
  const char* value;
  const char* data;
  const char* frame;
};

TEST_F(LinkHubOnBoard, CommandsComeOutAsFrames) {
  // In each frame the second byte is the length and the last is the low byte of the sum before it:
  // 71 + 06 + 00 + 01 + 0C = 84. In the first case the bytes between are the upper three of the
  // command, 00 01 0C; in the fourth the value 2 follows them as 02.
  const CommandFrame cases[] = {
      {"0x00010C00", "0", "", "71 06 00 01 0C 84"},
      {"0x01000100", "30", "", "71 06 01 00 3C B4"},
      {"0x64000000", "14", "", "76 04 84 FE"},
      {"0x00002000", "2", "", "71 07 00 00 20 02 9A"},
      {"0x00030000", "0", "0A0500", "71 0D 00 03 00 0A 05 00 00 00 00 00 90"},
  };
  for (const CommandFrame& c : cases) {
    ASSERT_EQ(writeCommand(c.command, c.value, c.data).exitCode, 0) << c.command;
    EXPECT_EQ(zel({"wait", "--tx", c.frame, "--timeout", "10000"}).exitCode, 0) << c.frame;
  }
}

TEST_F(LinkHubOnBoard, UnknownCommandWritesNothing) {
  ASSERT_EQ(writeCommand("0x00010200", "0").exitCode, 0);
  // A known command serves as a marker: once its frame is out, the unknown one written before it
  // has had its turn, and the missing frame means something.
  ASSERT_EQ(writeCommand("0x01002C00", "0").exitCode, 0);
  const CommandResult wait = zel({"wait", "--tx", "71 06 01 00 2C A4", "--timeout", "10000"});
  ASSERT_EQ(wait.exitCode, 0);
  EXPECT_EQ(zel({"spi", "--raw"}).out.find("71 07 00 01 02"), std::string::npos);
}

TEST_F(LinkHubOnBoard, FramesReachTheRegisteredApplication) {
  ASSERT_TRUE(registerClient("ZEL_RADIO", 4));
  CommandResult watched;
  // The watch blocks until it ends, so it runs in its own thread. Its result may be read only
  // after the join.
  std::thread watcher([&] { watched = zel({"queue", "watch", "ZEL_RADIO_MQUEUENAME", "--timeout", "6000"}); });
  // The frame must not be sent before the watcher is reading.
  ASSERT_TRUE(waitForQueueReaders("ZEL_RADIO_MQUEUENAME", 1));
  // A group nobody decodes: forwarded unchanged.
  EXPECT_EQ(zel({"frame", "--group", "3", "--sub", "7", "--data", "5A5B"}).exitCode, 0);
  watcher.join();
  // Only the frame's own bytes, the rest of the 50 zero.
  const std::string forwarded =
      "sender=1 command=0x00000000 value=0 length=50 data=170703075a5bdd55" + std::string(84, '0');
  // The data starts after 0xAA: 8 bytes are 16 hex digits, and 84 zeros fill up to 100 digits, or
  // 50 bytes. The line break proves that nothing follows.
  EXPECT_NE(watched.out.find(forwarded + "\n"), std::string::npos) << watched.out;
}

TEST_F(LinkHubOnBoard, SourceApplicationClosesTheOthers) {
  ASSERT_TRUE(registerClient("ZEL_CALENDAR", 9));
  ASSERT_TRUE(registerClient("ZEL_RADIO", 4));
  EXPECT_TRUE(waitForLog("link_client.exe: link_client: WM_DESTROY"));
}

TEST_F(LinkHubOnBoard, SecondInstanceExits) {
  ASSERT_NE(start("\\ResidentFlash\\App\\LinkHub.exe"), 0u);
  // 4294967295 is -1 shown as an unsigned 32-bit number.
  EXPECT_TRUE(waitForPs(
      [](const std::string& ps) { return std::regex_search(ps, std::regex("LinkHub.exe ended exit=4294967295")); },
      15000, true));
}

TEST_F(LinkHubOnBoard, RefusesToRegisterAnotherProcesssWindow) {
  ASSERT_TRUE(registerClient("ZEL_CALENDAR", 9));
  ASSERT_NE(start("\\ResidentFlash\\Test\\link_client.exe", "--claim ZEL_CALENDAR 4"), 0u);
  // The client logs this after SendMessage has returned, so the manager has already handled the
  // claim by then.
  ASSERT_TRUE(waitForLog("link_client.exe: link_client: claimed"));
  EXPECT_TRUE(waitForLog("LinkHub.exe: \\[LINKHUB\\] register refused: window not of the sender"));
  // Had the claim been taken, the radio's registration would have closed the calendar.
  EXPECT_EQ(boardOutput().find("link_client: WM_DESTROY"), std::string::npos);
  // Looks for the radio's queue listed without a reader, which must not turn up. Passing therefore
  // takes the whole half second.
  EXPECT_FALSE(waitForQueueReaders("ZEL_RADIO_MQUEUENAME", 0, 500));
}

TEST_F(LinkHubOnBoard, IgnoresARecordPointerFromAnotherProcess) {
  ASSERT_NE(start("\\ResidentFlash\\Test\\link_client.exe", "--forge"), 0u);
  ASSERT_TRUE(waitForLog("link_client.exe: link_client: forged"));
  // An ordinary command after the forged message shows that the manager still reads its queue; the
  // checks below add that the process is listed and no crash was logged.
  ASSERT_EQ(writeCommand("0x00010C00", "0").exitCode, 0);
  EXPECT_TRUE(waitForQueueEmpty("ZEL_COMMANDQUEUE"));
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("LinkHub.exe") != std::string::npos; }));
  EXPECT_FALSE(std::regex_search(boardOutput(), std::regex("LinkHub.exe \\(pid \\d+\\) crashed")));
}

TEST_F(LinkHubOnBoard, WindowIsTitledWithTheProgramName) {
  const std::regex hubWindow("\"ZEL_LINKHUB\" +\"LinkHub\" ");
  EXPECT_TRUE(std::regex_search(zel({"windows"}).out, hubWindow)) << zel({"windows"}).out;
}

// With the navigation stand-in in front: the foreground is navigation, and
// registering id 10 closes every listed program but the home shell, opening no queue.
class LinkHubWithNavigation : public LinkHubOnBoard {
 protected:
  void SetUp() override {
    LinkHubOnBoard::SetUp();
    ASSERT_TRUE(install("igopna", "\\ResidentFlash\\IGO\\igopna.exe"));
  }
  // Left out of SetUp because some tests register clients before navigation comes to the front.
  void startNavigation() {
    ASSERT_NE(start("\\ResidentFlash\\IGO\\igopna.exe"), 0u);
    ASSERT_TRUE(waitForLog("igopna.exe: \\[igopna\\] running"));
  }
  static std::string queueNames(const std::string& list) {
    std::string names;
    std::istringstream lines(list);
    // Keeps only the text before the first space, so changing counts and readers do not make two
    // lists differ.
    for (std::string line; std::getline(lines, line);) names += line.substr(0, line.find(' ')) + "\n";
    return names;
  }
};

TEST_F(LinkHubWithNavigation, NavigationInFrontClassifiesAsNavigation) {
  startNavigation();
  ASSERT_NE(start("\\ResidentFlash\\Test\\link_client.exe", "--classify"), 0u);
  // The word boundary keeps 10 from matching a longer number such as 100.
  EXPECT_TRUE(waitForLog("link_client: foreground 10\\b"));
}

TEST_F(LinkHubWithNavigation, RegisteringNavigationClosesAllButTheHomeShell) {
  ASSERT_TRUE(registerClient("ZEV_OZUZMENU", 2));
  ASSERT_TRUE(registerClient("ZEL_CALENDAR", 9));
  startNavigation();
  const std::string queuesBefore = queueNames(zel({"queue", "list"}).out);
  ASSERT_TRUE(registerClient("ZEL_NAVI_PROBE", 10));
  // Waiting for the calendar to close comes first, because the checks below look for things that
  // must not have happened and would pass trivially before the manager had acted.
  EXPECT_TRUE(waitForLog("link_client: WM_DESTROY ZEL_CALENDAR"));
  EXPECT_EQ(queueNames(zel({"queue", "list"}).out), queuesBefore);
  const std::string log = boardOutput();
  EXPECT_EQ(log.find("link_client: WM_DESTROY ZEV_OZUZMENU"), std::string::npos);
  // Navigation is not in the manager's table, so it is not closed either.
  EXPECT_EQ(log.find("[igopna] WM_DESTROY"), std::string::npos);
  EXPECT_NE(zel({"windows"}).out.find("\"iGO 2006\""), std::string::npos);
}

// Keys pass to the home shell while navigation is in front, also to a home shell
// that started again since the last key.
TEST_F(LinkHubWithNavigation, KeysReachTheHomeShellAlsoAfterItRestarted) {
  startNavigation();
  ASSERT_TRUE(registerClient("ZEV_OZUZMENU", 2));
  // The data is hexadecimal: 0x25 is the 37 that the client logs as its key code.
  ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", "25"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("link_client: WM_KEYDOWN 37\\b"));
  ASSERT_EQ(zel({"kill", "link_client.exe"}).exitCode, 0);
  // The old client must be gone before the new one registers, so that only the new window can
  // receive the next key.
  ASSERT_TRUE(waitForPs([](const std::string& ps) { return ps.find("link_client.exe") == std::string::npos; }));
  ASSERT_TRUE(registerClient("ZEV_OZUZMENU", 2));
  // A different key, 0x27 = 39, so the line logged by the first client cannot satisfy the wait.
  ASSERT_EQ(zel({"frame", "--group", "2", "--sub", "0", "--data", "27"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("link_client: WM_KEYDOWN 39\\b"));
}

// A reader whose priority cannot be raised goes on reading at the priority it has.
class LinkHubWithoutPriorities : public LinkHubOnBoard {
 protected:
  void SetUp() override {
    // Calls the board's SetUp directly, since the one in LinkHubOnBoard would start LinkHub before
    // the setting is on.
    BoardFixture::SetUp();
    ASSERT_EQ(zel({"setting", "priority-changes-fail", "on"}).exitCode, 0);
    ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
    ASSERT_NE(start("\\ResidentFlash\\App\\LinkHub.exe"), 0u);
    ASSERT_TRUE(waitForQueueReaders("ZEL_COMMANDQUEUE", 1));
  }
};

TEST_F(LinkHubWithoutPriorities, ReadersKeepWorking) {
  EXPECT_TRUE(waitForLog("LinkHub.exe: \\[LINKHUB\\] WinMain : priority 99 not granted"));
  EXPECT_TRUE(waitForLog("LinkHub.exe: \\[JMQUEUE\\] MsgQueThread : priority not raised"));
  ASSERT_EQ(writeCommand("0x00010C00", "0").exitCode, 0);
  EXPECT_TRUE(waitForQueueEmpty("ZEL_COMMANDQUEUE"));
}

// "SPI0:" missing: four attempts a second apart, then LinkHub goes on without a link.
class LinkHubWithoutSpi : public LinkHubOnBoard {
 protected:
  // Switches the device off before LinkHub runs and leaves the start to the test, which measures
  // the time from there.
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_EQ(zel({"device", "SPI0:", "off"}).exitCode, 0);
    ASSERT_TRUE(install("LinkHub", "\\ResidentFlash\\App\\LinkHub.exe"));
  }
};

TEST_F(LinkHubWithoutSpi, GivesUpAfterFourAttemptsAndStaysUp) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_NE(start("\\ResidentFlash\\App\\LinkHub.exe"), 0u);
  // The wait is longer than the four seconds or more that the attempts take.
  ASSERT_TRUE(waitForLog("LinkHub.exe: Create file fail", 30000));
  // 1 s before the first attempt and 1 s after each of the first three.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4000));
  ASSERT_TRUE(waitForQueueReaders("ZEL_COMMANDQUEUE", 1));
  ASSERT_EQ(writeCommand("0x00010C00", "0").exitCode, 0);
  EXPECT_TRUE(waitForQueueEmpty("ZEL_COMMANDQUEUE"));
  EXPECT_NE(zel({"windows"}).out.find("\"ZEL_LINKHUB\""), std::string::npos);
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("LinkHub.exe") != std::string::npos; }));
  // The command was taken from the queue, yet its frame must not appear on the link.
  EXPECT_EQ(zel({"spi", "--raw"}).out.find("71 06 00 01 0C 84"), std::string::npos);
}

TEST_F(LinkHubWithoutSpi, DeviceVerbKnowsOnlyTheBoardsDevices) {
  // Without a state the verb only reports, and it accepts the name in lower case and repeats it as
  // typed.
  EXPECT_EQ(zel({"device", "spi0:"}).out, "spi0: off\n");
  EXPECT_NE(zel({"device", "COM9:", "off"}).exitCode, 0);
  EXPECT_EQ(zel({"device", "SPI0:", "on"}).out, "SPI0: on\n");
}

}  // namespace
