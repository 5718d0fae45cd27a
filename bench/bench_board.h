// A board of a benchmark's own, in a temporary root, for benchmarks that measure
// programs on it. The benchmark process itself joins it as a device process.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace zel::bench {

// A field of the state file of the board running at `root` ("" while there is none).
std::string boardState(const std::string& root, const std::string& field);

class BenchBoard {
 public:
  // Starts `zel up --headless --no-boot` and waits until it answers; copies each
  // built program named in `programs` to \ResidentFlash\Bench\NAME.exe.
  // `upArguments` go to `zel up` as well (e.g. {"--link", "unix:PATH"}).
  explicit BenchBoard(const std::vector<std::string>& programs, const std::vector<std::string>& upArguments = {});
  ~BenchBoard();
  BenchBoard(const BenchBoard&) = delete;
  BenchBoard& operator=(const BenchBoard&) = delete;

  // `zel ARGS --root ROOT`; its exit code.
  int zel(const std::vector<std::string>& args) const;
  // A field of the running board's state (board.json): "board", "control", "http".
  std::string state(const std::string& field) const { return boardState(root_, field); }
  const std::string& root() const { return root_; }
  pid_t boardPid() const { return board_; }

 private:
  std::string zel_;
  std::string base_;
  std::string root_;
  pid_t board_ = -1;
};

// The `zel` command beside the benchmark's executable.
std::string zelExecutable();
// Starts ARGV with its output thrown away; its pid, -1 when it could not start.
pid_t spawnQuiet(std::vector<std::string> argv);
// A blocking listening Unix socket at `path`, for a benchmark that plays the far end
// of the board's link; aborts when the socket cannot be made.
int listenBlocking(const std::string& path);

// The resident set of a process in kilobytes (VmRSS), 0 when it cannot be read.
long residentKb(pid_t pid);

}  // namespace zel::bench
