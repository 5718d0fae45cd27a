// Scenario tests against a real board.
//
//   class RadioTest : public zel::testing::BoardFixture {};
//   TEST_F(RadioTest, StartsFromTheShell) {
//     ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\ceprobe.exe"));
//     auto pid = start("\\ResidentFlash\\Test\\ceprobe.exe", "hello");
//     ASSERT_NE(pid, 0u);
//     EXPECT_TRUE(waitForLog("ceprobe.exe: hello", 10000));
//     EXPECT_EQ(zel({"ps"}).exitCode, 0);
//   }
//
// Each test gets a fresh temporary device root and its own board, started with
// `zel up --headless --no-boot` plus upArguments() (override it for more flags);
// SetUp returns once the board printed "board ready". TearDown stops the board with
// `zel down` (killing it if it hangs; the board ends every process it spawned) and
// removes the root, so nothing is left behind. Every helper waits on a condition
// with a generous time-out; none sleeps as synchronisation.
// Programs come from the build: ZEL_BUILD (set by zel_add_tests) names it.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zel::testing {

struct CommandResult {
  int exitCode = -1;  // -1: it did not end within the time-out (and was killed)
  std::string out;
  std::string err;
};

// The build folder (with bin/ and tests/).
std::string buildDir();
// Runs a host program with arguments and captures its output.
CommandResult runProgram(const std::vector<std::string>& argv, int timeoutMs = 30000,
                         const std::vector<std::string>& extraEnv = {});

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Extra flags of `zel up`, e.g. {"--flash-size", "4"}.
  virtual std::vector<std::string> upArguments() const { return {}; }

  // `zel VERB ARGS --root ROOT`.
  CommandResult zel(const std::vector<std::string>& args, int timeoutMs = 30000);
  // Copies bin/<builtName> of the build to a CE path of the device ("\A\B.exe"),
  // replacing what is there even while it runs.
  bool install(const std::string& builtName, const std::string& cePath);
  // `zel start`; the new process's pid, 0 on failure.
  unsigned start(const std::string& cePath, const std::string& args = "");
  // True once a board log line matches the regular expression (lines so far count).
  bool waitForLog(const std::string& regex, int timeoutMs = 15000);
  // Polls `zel ps` until the condition holds for its output or the time runs out.
  bool waitForPs(const std::function<bool(const std::string& ps)>& condition, int timeoutMs = 15000, bool all = false);

  // The host path of a CE path ("\ResidentFlash\x" -> ROOT/ResidentFlash/x), as stored.
  std::string hostPath(const std::string& cePath) const;
  const std::string& root() const { return root_; }
  std::string zelPath() const { return buildDir() + "/bin/zel"; }
  // Everything the board printed so far.
  std::string boardOutput() const;
  // The board's client socket, for host programs run directly against it.
  std::string boardSocket() const;
  // The environment a host program needs to run as a device process of this board.
  std::vector<std::string> deviceEnvironment() const;

 private:
  std::string base_;
  std::string root_;
  std::string outputPath_;
  pid_t board_ = -1;
};

}  // namespace zel::testing
