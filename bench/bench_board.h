// A board of a benchmark's own, in a temporary root, for benchmarks that measure
// programs on it. The benchmark process itself joins it as a device process.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace zel::bench {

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
  const std::string& root() const { return root_; }
  pid_t boardPid() const { return board_; }

 private:
  std::string zel_;
  std::string base_;
  std::string root_;
  pid_t board_ = -1;
};

// A blocking listening Unix socket at `path`, for a benchmark that plays the far end
// of the board's link; aborts when the socket cannot be made.
int listenBlocking(const std::string& path);

// The resident set of a process in kilobytes (VmRSS), 0 when it cannot be read.
long residentKb(pid_t pid);

}  // namespace zel::bench
