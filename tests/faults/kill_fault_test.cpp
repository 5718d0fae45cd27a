// Device processes killed hard (SIGKILL) at random moments while touches, keys and
// frames flow: the board and the other programs keep running, the windows and the
// queue ends of the one killed are released, and it comes back when started again.
// The shell starts the link manager and the display program only at its own start
// and the system restarts neither, so the test starts them again as a reboot would.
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

class KillFaults : public zel::testing::BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }

  // Touches between the home screen's rows, volume and mute keys, audio status
  // frames: input that every program handles and that starts or ends none.
  void flowInput(uint32_t seed) {
    std::mt19937 random(seed);
    const std::string zel = zelPath();
    while (!stopInput_) {
      std::vector<std::string> args;
      switch (uniform(random, 0, 3)) {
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
  bool waitWindow(const char* windowClass) {
    return zel({"wait", "--window", windowClass, "--timeout", "20000"}).exitCode == 0;
  }

  std::atomic<bool> stopInput_ = false;
};

TEST_F(KillFaults, TheBoardAndTheOthersRunOnAndTheKilledProgramComesBack) {
  auto random = seededRandom("KillFaults");
  ASSERT_NE(start(kShell), 0u);
  for (const Program& p : kPrograms) ASSERT_TRUE(waitWindow(p.windowClass)) << p.exe;
  std::thread input([this, seed = random()] { flowInput(seed); });
  struct StopInput {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~StopInput() {
      stop = true;
      thread.join();
    }
  } stopInput{stopInput_, input};

  for (int round = 1; round <= 10; ++round) {
    const Program& victim = kPrograms[uniform(random, 0, static_cast<int>(std::size(kPrograms)) - 1)];
    SCOPED_TRACE("round " + std::to_string(round) + ": " + victim.exe);
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(random, 0, 600)));
    auto before = runningNow();
    ASSERT_TRUE(before.count(victim.exe)) << "not running before the kill";
    const unsigned pid = before[victim.exe];
    ASSERT_TRUE(hardKill(pid));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return running(ps)[victim.exe] != pid; }));

    // Everything else runs on as it was.
    auto after = runningNow();
    for (const auto& [exe, otherPid] : before)
      if (exe != victim.exe) EXPECT_EQ(after[exe], otherPid) << exe << " did not run on";
    // The board let go of what it held.
    EXPECT_FALSE(windowOwners().count(pid)) << "a window of the killed process is left";
    if (std::string(victim.exe) == "LinkHub.exe") {
      const std::string queues = zel({"queue", "list"}).out;
      EXPECT_TRUE(std::regex_search(queues, std::regex("ZEL_COMMANDQUEUE count=\\d+ readers=0 "))) << queues;
    }

    ASSERT_NE(start(victim.cePath), 0u);
    EXPECT_TRUE(waitWindow(victim.windowClass));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return running(ps).count(victim.exe) > 0; }));
  }
}

}  // namespace
