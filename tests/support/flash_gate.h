// The flash store's space ledger as a turnstile: every device process takes its lock
// before it grows, truncates, replaces or deletes a file of the store, so a test that
// holds the lock stops a program just before each such step and lets it through one
// step at a time. Waiting processes are seen in /proc/locks. Used from the test's own
// thread only.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace zel::testing {

class FlashGate {
 public:
  explicit FlashGate(const std::string& root) {
    fd_ = ::open((root + "/.zel/flash-usage").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) inode_ = ":" + std::to_string(st.st_ino) + " ";
  }
  ~FlashGate() {
    release();
    if (fd_ >= 0) ::close(fd_);
  }
  FlashGate(const FlashGate&) = delete;
  FlashGate& operator=(const FlashGate&) = delete;

  bool valid() const { return fd_ >= 0 && !inode_.empty(); }
  void hold() {
    if (!held_) held_ = ::flock(fd_, LOCK_EX) == 0;
  }
  void release() {
    if (held_) ::flock(fd_, LOCK_UN);
    held_ = false;
  }

  // True once `pid` waits at the gate; false when it does not within the time, ends,
  // or `done` (asked every 20 ms) says its work is over.
  bool waitsWithin(unsigned pid, std::chrono::milliseconds limit, const std::function<bool()>& done) const {
    auto until = std::chrono::steady_clock::now() + limit;
    auto ask = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
      if (waiting(pid)) return true;
      if (!alive(pid)) return false;
      if (std::chrono::steady_clock::now() >= ask) {
        if (done()) return false;
        ask = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  // Lets the waiting `pid` take one step, and holds the gate again once it is through.
  void pass(unsigned pid) {
    release();
    for (int i = 0; i < 20000 && waiting(pid); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    hold();
  }
  // The next user of the ledger counts the store again: for files the test changed itself.
  void invalidate() {
    char zeros[64] = {};
    (void)::pwrite(fd_, zeros, sizeof zeros, 0);
  }

  static bool alive(unsigned pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
  }

 private:
  bool waiting(unsigned pid) const {
    std::ifstream locks("/proc/locks");
    const std::string who = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);)
      if (line.find("->") != std::string::npos && line.find(who) != std::string::npos &&
          line.find(inode_) != std::string::npos)
        return true;
    return false;
  }

  std::string inode_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace zel::testing
