// The far end of SPI0: as an external model would be: a unix socket the board
// connects to (`zel up --link unix:PATH`), collecting what the unit sends and
// sending what the test asks. Waits give up after 20 s.
#pragma once
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zel::testing {

inline constexpr auto kLinkPeerPatience = std::chrono::seconds(20);

class LinkPeer {
 public:
  LinkPeer() {
    char tmpl[] = "/tmp/zeldp-XXXXXX";
    dir_ = ::mkdtemp(tmpl) ? tmpl : "";
    path_ = dir_ + "/mcu.sock";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 1) != 0) {
      ADD_FAILURE() << "cannot listen on " << path_;
      return;
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~LinkPeer() {
    ::shutdown(listener_, SHUT_RDWR);
    {
      std::lock_guard lock(mutex_);
      if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }

  // Until the board has connected `count` times in all.
  bool waitConnected(int count = 1) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLinkPeerPatience, [&] { return conn_ >= 0 && connections_ >= count; });
  }
  // Closes the board's connection; the next one it makes is taken.
  void hangUp() {
    std::lock_guard lock(mutex_);
    if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
  }
  bool send(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    return conn_ >= 0 && ::write(conn_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  bool waitReceived(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLinkPeerPatience, [&] { return received_.size() >= count; });
  }
  std::vector<uint8_t> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void serve() {
    for (;;) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      {
        std::lock_guard lock(mutex_);
        conn_ = fd;
        ++connections_;
      }
      changed_.notify_all();
      uint8_t buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard lock(mutex_);
        received_.insert(received_.end(), buf, buf + n);
        changed_.notify_all();
      }
      std::lock_guard lock(mutex_);
      ::close(fd);
      conn_ = -1;
    }
  }

  std::string dir_;
  std::string path_;
  int listener_ = -1;
  int conn_ = -1;
  int connections_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint8_t> received_;
};

}  // namespace zel::testing
