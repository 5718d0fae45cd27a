// The board log: debug output of every process and the board's own lines, each
// tagged with the time and its source (an executable name, or "board"). Kept in
// memory for `zel log`, appended to a file, and handed to followers as it comes.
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

  Log() = default;
  // Appends every line from now on to the file as well.
  bool openFile(const std::string& path);
  ~Log();

  // One entry per line of text; trailing CR/LF is dropped.
  void write(std::string_view source, std::string_view text);
  const std::deque<std::string>& lines() const { return lines_; }

  uint64_t follow(Follower f);
  void unfollow(uint64_t id);

 private:
  void append(std::string line);

  int fd_ = -1;
  std::deque<std::string> lines_;
  std::map<uint64_t, Follower> followers_;
  uint64_t nextFollower_ = 1;
};

}  // namespace zel::board
