// The runtime's services across real processes on a real board.
#include <gtest/gtest.h>

#include <regex>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;

// Drives a probe program as real processes on a board and judges it from outside, by the lines it
// leaves in the board's log, by the process list and by the answers of the command-line tool. The
// fixture installs the probe once per test; a test then starts it with a command string whose
// first word picks the scenario. A start returns while the program still runs, so each step that
// depends on another process first waits for a log line proving that process got there. Patterns
// given to the log wait are regular expressions.
constexpr const char* kProbe = "\\ResidentFlash\\Test\\ceprobe.exe";

class CoreScenario : public BoardFixture {
 protected:
  // A failed ASSERT in the base SetUp only returns from that function, so without the check the
  // install would go on against a board that never came up.
  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ceprobe", kProbe));
  }
};

// The arguments ask for 5 records and 2 alerts, 7 writes in all. The reader starts only after all
// 7 are queued; otherwise it could take record 0 before an alert existed and the order would prove
// nothing.
TEST_F(CoreScenario, QueueRecordsArriveInOrderWithAlertsFirst) {
  ASSERT_NE(start(kProbe, "queue-write ZEL_TESTQ 5 2"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: written 7"));
  ASSERT_NE(start(kProbe, "queue-read ZEL_TESTQ 7"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: read done"));
  std::string log = zel({"log"}).out;
  std::vector<std::string> commands;
  // The size is part of the pattern, so a record of another size goes missing from the list and
  // fails the comparison below, which checks count and order at once.
  std::regex line("read command=(\\d+) alert=(\\d) size=68");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) commands.push_back((*it)[1]);
  EXPECT_EQ(commands, (std::vector<std::string>{"1000", "1001", "0", "1", "2", "3", "4"}));
}

// Records 1 to 4 are already on their way to the reader when 1000 is written, yet it comes out
// straight after 0.
TEST_F(CoreScenario, AnAlertWrittenAfterRecordsReadAheadIsStillReadFirst) {
  ASSERT_NE(start(kProbe, "queue-ahead ZEL_AHEADQ"), 0u);
  EXPECT_TRUE(waitForLog("ahead order=0 1000 1 2 3 4 count=5"));
}

// The first reader ends with 1460, the Win32 timeout error, because the later records went to the
// second one.
TEST_F(CoreScenario, ASecondReaderGetsWhatIsWrittenOnceItOpens) {
  ASSERT_NE(start(kProbe, "queue-second-reader ZEL_TWOQ"), 0u);
  EXPECT_TRUE(waitForLog("second reader got 0 1 2; first ok=0 error=1460"));
}

// The three waits give 0 (signalled), 258 (timed out, as the record was taken) and 0 again for a
// later record.
TEST_F(CoreScenario, AReadEndIsSignalledWhileARecordWaitsForItAndNotOnceTaken) {
  ASSERT_NE(start(kProbe, "queue-wait ZEL_WAITQ"), 0u);
  EXPECT_TRUE(waitForLog("wait waiting=0 taken=258 later=0"));
}

TEST_F(CoreScenario, AReaderThatEndsLosesAtMostTheRecordsPushedAheadToIt) {
  ASSERT_NE(start(kProbe, "queue-write ZEL_LOSSQ 100 0"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: written 100"));
  ASSERT_NE(start(kProbe, "queue-read ZEL_LOSSQ 1"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: read done"));
  // One read, 64 pushed with it (the push window): 36 remain for the next reader.
  auto list = [&] { return zel({"queue", "list"}).out; };
  // The process wait serves only as a polling loop here: the predicate ignores its argument and
  // asks for the queue list anew each time, since the reader's end goes some time after its last
  // log line. The record read is itself one of the 64, so 100 - 64 = 36.
  EXPECT_TRUE(waitForPs([&](const std::string&) {
    return list().find("ZEL_LOSSQ count=36 readers=0 writers=1") != std::string::npos;
  })) << list();
}

TEST_F(CoreScenario, WriteToAFullQueueFailsAtOnce) {
  ASSERT_NE(start(kProbe, "queue-fill ZEL_FULLQ"), 0u);
  ASSERT_TRUE(waitForLog("filled 1024 then error 1460 again=0"));
  EXPECT_TRUE(waitForLog("info count=1024 max=1024 readers=0 writers=1"));
}

TEST_F(CoreScenario, ClosingTheHandleWakesItsBlockedReaderWithInvalidHandle) {
  ASSERT_NE(start(kProbe, "queue-close ZEL_CLOSEQ"), 0u);
  EXPECT_TRUE(waitForLog("blocked read ended ok=0 error=6"));
  EXPECT_TRUE(waitForLog("reader thread wait=0; read on closed handle ok=0 error=6"));
}

// The owner is killed only once the second process reports that it waits; earlier, the name could
// vanish with its owner and the result would be a new mutex. 0x80 is the Win32 result for an
// abandoned mutex.
TEST_F(CoreScenario, NamedMutexExistsAndIsAbandonedWhenItsOwnerIsKilled) {
  unsigned holder = start(kProbe, "mutex-hold ZEL_SINGLE");
  ASSERT_NE(holder, 0u);
  ASSERT_TRUE(waitForLog("holding ZEL_SINGLE error=0"));
  ASSERT_NE(start(kProbe, "mutex-wait ZEL_SINGLE"), 0u);
  ASSERT_TRUE(waitForLog("mutex waiting"));
  EXPECT_EQ(zel({"kill", std::to_string(holder)}).exitCode, 0);
  EXPECT_TRUE(waitForLog("mutex exists=1 wait=0x80"));
}

TEST_F(CoreScenario, SnapshotListsSystemEntriesAndTerminatesByName) {
  ASSERT_NE(start(kProbe, "sleep"), 0u);
  ASSERT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ceprobe.exe") != std::string::npos; }));
  // The same program under a second name, so that ending processes by the name ceprobe.exe does
  // not hit the one doing it.
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\killer.exe"));
  ASSERT_NE(start("\\ResidentFlash\\Test\\killer.exe", "snapshot"), 0u);
  ASSERT_TRUE(waitForLog("snapshot: nk.exe filesys.exe device.exe gwes.exe services.exe .*ceprobe.exe"));
  ASSERT_NE(start("\\ResidentFlash\\Test\\killer.exe", "kill ceprobe.exe"), 0u);
  EXPECT_TRUE(waitForLog("terminate nk.exe ok=0"));
  EXPECT_TRUE(waitForLog("terminate ceprobe.exe ok=1 exit=42"));
  // The code 42 given by the terminating process has to show up as the exit code of the ended one.
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ceprobe.exe ended exit=42") != std::string::npos; },
                        15000, true));
}

TEST_F(CoreScenario, APulsedNamedEventWakesAWaiterInAnotherProcessOnce) {
  ASSERT_NE(start(kProbe, "event-wait ZEL_PULSE 30000"), 0u);
  ASSERT_TRUE(waitForLog("event waiting"));
  // The waiter may still be on its way into the wait: pulse until it has woken.
  bool woke = false;
  for (int i = 0; i < 200 && !woke; ++i) {
    ASSERT_NE(start(kProbe, "event-pulse ZEL_PULSE"), 0u);
    // Any result ends the loop, a wrong one too; the values are judged afterwards. The second wait
    // must time out (0x102), which shows that a pulse leaves nothing signalled behind.
    woke = waitForLog("event first=", 1000);
  }
  EXPECT_TRUE(waitForLog("event first=0x0 second=0x102"));
}

TEST_F(CoreScenario, ThreadsAreWaitableWithExitCodesAndCriticalSectionsNest) {
  ASSERT_NE(start(kProbe, "threads"), 0u);
  EXPECT_TRUE(waitForLog("threads suspended=0x102 all=0x0 value=2000 codes=5,9 id=1"));
}

TEST_F(CoreScenario, SetLocalTimeRefusesThirtyFirstOfApril) {
  ASSERT_NE(start(kProbe, "settime 2027 4 31"), 0u);
  EXPECT_TRUE(waitForLog("settime 2027-04-31 ok=0"));
  ASSERT_NE(start(kProbe, "settime 2027 4 30"), 0u);
  EXPECT_TRUE(waitForLog("settime 2027-04-30 ok=1 now=2027-04-30"));
  auto time = zel({"time", "get"});
  // Only the ten characters of the date are compared, because the clock runs on between the two
  // commands.
  EXPECT_EQ(time.out.substr(0, 10), "2027-04-30");
}

TEST_F(CoreScenario, ACrashingClientLeavesTheBoardAndOthersRunning) {
  unsigned survivor = start(kProbe, "mutex-hold ZEL_SURVIVOR");
  ASSERT_NE(survivor, 0u);
  ASSERT_TRUE(waitForLog("holding ZEL_SURVIVOR"));
  ASSERT_NE(start(kProbe, "crash"), 0u);
  ASSERT_TRUE(waitForLog("crashed"));
  // Both processes carry the same name, so the survivor is looked up by its id.
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) { return ps.find(std::to_string(survivor) + " ceprobe.exe") != std::string::npos; }));
  ASSERT_NE(start(kProbe, "hello again"), 0u);
  EXPECT_TRUE(waitForLog("ceprobe.exe: hello again"));
}

TEST_F(CoreScenario, AKilledReaderClosesItsQueueEnd) {
  unsigned reader = start(kProbe, "queue-read ZEL_GONEQ 1000");
  ASSERT_NE(reader, 0u);
  // The reader must hold its end before the tool writes, as a queue disappears with its last end.
  // It asks for 1000 records and gets one, so it stays open until killed.
  ASSERT_TRUE(waitForLog("reader ready"));
  ASSERT_EQ(zel({"queue", "write", "ZEL_GONEQ", "--sender", "1", "--command", "5", "--value", "0"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("read command=5"));
  auto watchers = [&] { return zel({"queue", "list"}).out; };
  EXPECT_NE(watchers().find("ZEL_GONEQ count=0 readers=1 writers=0"), std::string::npos) << watchers();
  ASSERT_EQ(zel({"kill", std::to_string(reader)}).exitCode, 0);
  // The queue went with its last end.
  EXPECT_TRUE(waitForPs([&](const std::string&) { return watchers().find("ZEL_GONEQ") == std::string::npos; }));
}

TEST_F(CoreScenario, PriorityIsReportedAndCanBeMadeToFail) {
  ASSERT_NE(start(kProbe, "priority"), 0u);
  ASSERT_TRUE(waitForLog("priority ok=1 now=99"));
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ceprobe.exe 99") != std::string::npos; }));
  ASSERT_EQ(zel({"setting", "priority-changes-fail", "on"}).exitCode, 0);
  // Installed under another name so that its log line cannot be mistaken for the first run's
  // success.
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\second.exe"));
  ASSERT_NE(start("\\ResidentFlash\\Test\\second.exe", "priority"), 0u);
  EXPECT_TRUE(waitForLog("second.exe: priority ok=0 now=251"));
}

TEST_F(CoreScenario, InvalidHandlesFailHarmlesslyAndTheSystemLooksLikeTheDevice) {
  ASSERT_NE(start(kProbe, "handles"), 0u);
  EXPECT_TRUE(
      waitForLog("close0=0/6 closeInvalid=0/6 wait=0xffffffff/6 set=0 version=5.0/3 memory=1 zeroed=1 "
                 "path=\\\\ResidentFlash\\\\Test\\\\ceprobe.exe"));
}

TEST_F(CoreScenario, ExitCodesAreKept) {
  unsigned pid = start(kProbe, "exit 7");
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(pid) + " ceprobe.exe ended exit=7") != std::string::npos;
      },
      15000, true));
}

TEST_F(CoreScenario, CaseOfTheCePathDoesNotMatter) {
  // The probe was installed in mixed case; the log is still expected to name it in lower case.
  unsigned pid = start("\\residentflash\\TEST\\CEPROBE.EXE", "hello case");
  ASSERT_NE(pid, 0u);
  EXPECT_TRUE(waitForLog("ceprobe.exe: hello case"));
}

}  // namespace
