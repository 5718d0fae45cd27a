#include "raw_ping_pong.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace zel::bench {

namespace {
// Untimed round trips first, so that neither end is measured waking from a deep sleep
// or faulting its pages in.
constexpr int kWarmUp = 2000;

// Waits in poll() before each read, as the board's loop and a waiting client do, so
// both ends sleep and wake the way the measured paths' ends do.
bool readAll(int fd, char* buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, -1) < 0) return false;
    ssize_t n = ::read(fd, buf + got, size - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

std::vector<double> rawSocketPingPong(benchmark::State& state, size_t recordBytes) {
  std::vector<double> us;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    state.SkipWithError("socketpair failed");
    return us;
  }
  std::vector<char> buf(recordBytes);
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    while (readAll(fds[1], buf.data(), recordBytes) &&
           ::write(fds[1], buf.data(), recordBytes) == static_cast<ssize_t>(recordBytes)) {
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  for (int i = 0; i < kWarmUp; ++i) {
    (void)!::write(fds[0], buf.data(), recordBytes);
    readAll(fds[0], buf.data(), recordBytes);
  }
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    (void)!::write(fds[0], buf.data(), recordBytes);
    readAll(fds[0], buf.data(), recordBytes);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return us;
}

}  // namespace zel::bench
