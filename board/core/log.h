// The board log: debug output of every process and the board's own lines, each
// tagged with the time and its source (an executable name, or "board"). Kept in
// memory for `zel log`, appended to a file, and handed to followers as it comes.
// A source that floods it is held to a steady rate (what it loses is counted in a
// line of its own), and the file is rotated at a size, so neither the memory, the
// file nor the output of `zel up` grows without bound.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zel::board {

class Log {
 public:
  using Follower = std::function<void(const std::string& line)>;

  struct Limits {
    // Per source: a burst of this many lines, then this many a second.
    double burstLines = 5000;
    double linesPerSecond = 1000;
    // A longer line is cut there.
    size_t maxLineBytes = 4096;
    // The file is moved to FILE.1 (FILE.2, ...) past this size; so many are kept.
    uint64_t maxFileBytes = 16u << 20;
    int keptFiles = 3;
  };

  Log() = default;
  // Milliseconds of a steady clock; tests pass their own.
  Log(Limits limits, std::function<int64_t()> steadyMs) : limits_(limits), steadyMs_(std::move(steadyMs)) {}
  // Appends every line from now on to the file as well.
  bool openFile(const std::string& path);
  ~Log();

  // One entry per line of text; trailing CR/LF is dropped.
  void write(std::string_view source, std::string_view text);
  const std::deque<std::string>& lines() const { return lines_; }

  uint64_t follow(Follower f);
  void unfollow(uint64_t id);

 private:
  struct Budget {
    double tokens = -1;  // negative: not seen yet
    int64_t refilledMs = 0;
    uint64_t dropped = 0;
  };
  bool admit(std::string_view source, int64_t now);
  void reportDropped(int64_t now);
  void append(std::string line);
  void appendToFile(const std::string& line);
  void rotate();

  Limits limits_;
  std::function<int64_t()> steadyMs_;
  std::string path_;
  int fd_ = -1;
  uint64_t fileBytes_ = 0;
  std::deque<std::string> lines_;
  size_t keptBytes_ = 0;
  std::map<std::string, Budget, std::less<>> budgets_;
  bool anyDropped_ = false;
  std::map<uint64_t, Follower> followers_;
  uint64_t nextFollower_ = 1;
};

}  // namespace zel::board
