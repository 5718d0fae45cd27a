// Device processes killed hard (SIGKILL) at random moments while touches, keys and
// frames flow: the board and the other programs keep running, the windows and the
// queue ends of the one killed are released, and it comes back when started again.
// The shell starts the link manager and the display program only at its own start
// and the system restarts neither, so the test starts them again as a reboot would;
// the radio the link manager starts again itself, at the next report of its source.
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "fault_scenario.h"

namespace {

using namespace fault_scenario;
using zel::testing::runProgram;

constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";
struct Program {
  const char* exe;
  const char* cePath;
  const char* windowClass;
};
constexpr Program kPrograms[] = {
    {"ZelHome.exe", kShell, "ZEV_OZUZMENU"},
    {"LinkHub.exe", "\\ResidentFlash\\App\\LinkHub.exe", "ZEL_LINKHUB"},
    {"RidEvu.exe", "\\ResidentFlash\\App\\RidEvu.exe", "CRIDEVU"},
};

// Exactly one instance of each of the programs runs.
bool oneOfEach(const std::string& ps) {
  for (const Program& p : kPrograms) {
    size_t n = 0;
    for (size_t at = ps.find(std::string(" ") + p.exe + " "); at != std::string::npos;
         at = ps.find(std::string(" ") + p.exe + " ", at + 1))
      ++n;
    if (n != 1) return false;
  }
  return true;
}

class KillFaults : public zel::testing::BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }

  // Touches between the home screen's rows (with `touches`), volume and mute keys,
  // audio status frames: input that every program handles and that starts or ends none.
  void flowInput(uint32_t seed, bool touches) {
    std::mt19937 random(seed);
    const std::string zel = zelPath();
    while (!stopInput_) {
      std::vector<std::string> args;
      switch (uniform(random, touches ? 0 : 1, 3)) {
        case 0:
          args = {"tap", std::to_string(uniform(random, 200, 280)), "135"};
          break;
        case 1:
          args = {"key", uniform(random, 0, 1) ? "VOLUP" : "VOLDOWN"};
          break;
        case 2:
          args = {"key", "MUTE"};
          break;
        default:
          args = {"frame", "--group", "0", "--sub", "1", "--data", "80000A0A0707000000"};
          break;
      }
      args.insert(args.begin(), zel);
      args.insert(args.end(), {"--root", root()});
      runProgram(args, 10000);
    }
  }

  std::map<std::string, unsigned> runningNow() {
    auto ps = zel({"ps"});
    EXPECT_EQ(ps.exitCode, 0) << "the board does not answer";
    return running(ps.out);
  }
  // The pid column of every window.
  std::set<unsigned> windowOwners() {
    std::set<unsigned> owners;
    static const std::regex row("\"\\s+(\\d+)\\s+(yes|no)\\s+(yes|no)");
    const std::string out = zel({"windows"}).out;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator(); ++it)
      owners.insert(static_cast<unsigned>(std::stoul((*it)[1])));
    return owners;
  }
  // How often the board has started the program so far.
  size_t startsOf(const std::string& exe) {
    return countOf(boardOutput(), "board: started \\ResidentFlash\\App\\" + exe);
  }
  bool waitWindow(const char* windowClass) {
    return zel({"wait", "--window", windowClass, "--timeout", "20000"}).exitCode == 0;
  }

  // Input flowing on a thread of its own for as long as it lives.
  struct InputFlow {
    InputFlow(KillFaults& test, uint32_t seed, bool touches)
        : test(test), thread([&test, seed, touches] { test.flowInput(seed, touches); }) {}
    ~InputFlow() {
      test.stopInput_ = true;
      thread.join();
    }
    KillFaults& test;
    std::thread thread;
  };
  // What a hard kill must leave: the board answering, every other process running
  // as it was, no window of the killed one.
  void expectOthersRunOn(const std::map<std::string, unsigned>& before, const std::string& victim, unsigned pid) {
    auto after = runningNow();
    for (const auto& [exe, otherPid] : before) {
      if (exe != victim) {
        EXPECT_EQ(after[exe], otherPid) << exe << " did not run on";
      }
    }
    // Its exit and the end of its connection reach the board apart: released soon, then.
    EXPECT_TRUE(waitForPs([&](const std::string&) { return !windowOwners().count(pid); }))
        << "a window of the killed process is left";
  }

  std::atomic<bool> stopInput_ = false;
};

TEST_F(KillFaults, TheBoardAndTheOthersRunOnAndTheKilledProgramComesBack) {
  auto random = seededRandom("KillFaults");
  ASSERT_NE(start(kShell), 0u);
  for (const Program& p : kPrograms) ASSERT_TRUE(waitWindow(p.windowClass)) << p.exe;
  ASSERT_TRUE(waitForPs(oneOfEach));
  InputFlow flow(*this, random(), true);

  for (int round = 1; round <= 10; ++round) {
    const Program& victim = kPrograms[uniform(random, 0, static_cast<int>(std::size(kPrograms)) - 1)];
    SCOPED_TRACE("round " + std::to_string(round) + ": " + victim.exe);
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(random, 0, 600)));
    auto before = runningNow();
    ASSERT_TRUE(before.count(victim.exe)) << "not running before the kill";
    const unsigned pid = before[victim.exe];
    ASSERT_TRUE(hardKill(pid));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return running(ps)[victim.exe] != pid; }));

    expectOthersRunOn(before, victim.exe, pid);
    if (std::string(victim.exe) == "LinkHub.exe") {
      EXPECT_TRUE(waitForPs([&](const std::string&) {
        return std::regex_search(zel({"queue", "list"}).out, std::regex("ZEL_COMMANDQUEUE count=\\d+ readers=0 "));
      })) << zel({"queue", "list"}).out;
    }

    const size_t displayStarts = startsOf("RidEvu.exe");
    ASSERT_NE(start(victim.cePath), 0u);
    EXPECT_TRUE(waitWindow(victim.windowClass));
    // A new shell starts the other two again, the display program last, and those
    // second instances end at once.
    if (std::string(victim.exe) == "ZelHome.exe") {
      ASSERT_TRUE(waitForPs([&](const std::string&) { return startsOf("RidEvu.exe") > displayStarts; }));
    }
    ASSERT_TRUE(waitForPs(oneOfEach));
  }
}

TEST_F(KillFaults, TheLinkManagerStartsTheKilledRadioAgainAtTheNextRadioReport) {
  auto random = seededRandom("KillFaults.Radio");
  ASSERT_NE(start(kShell), 0u);
  for (const Program& p : kPrograms) ASSERT_TRUE(waitWindow(p.windowClass)) << p.exe;
  // A touch before the shell's link is up switches no source: its last start-up poll first.
  ASSERT_EQ(zel({"wait", "--tx", "710601003D", "--timeout", "20000"}).exitCode, 0);
  ASSERT_EQ(zel({"tap", "400", "80"}).exitCode, 0);  // RADIO on the home screen
  ASSERT_TRUE(waitWindow("ZEL_RADIO"));
  InputFlow flow(*this, random(), false);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(random, 0, 600)));
    auto before = runningNow();
    ASSERT_TRUE(before.count("ZelTuner.exe"));
    const unsigned pid = before["ZelTuner.exe"];
    ASSERT_TRUE(hardKill(pid));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return running(ps)["ZelTuner.exe"] != pid; }));
    expectOthersRunOn(before, "ZelTuner.exe", pid);
    // The source is still the radio; its next report finds no radio window.
    ASSERT_EQ(zel({"frame", "--group", "0", "--sub", "0", "--data", "40"}).exitCode, 0);
    EXPECT_TRUE(waitWindow("ZEL_RADIO"));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return running(ps).count("ZelTuner.exe") > 0; }));
  }
}

}  // namespace
