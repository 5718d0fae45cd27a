#include "raw_ping_pong.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "placement.h"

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
  // Its two ends sit where a placed board call's do: the board's CPU and this one's.
  const std::vector<int> cpus = usableCpus();
  cpu_set_t was;
  sched_getaffinity(0, sizeof was, &was);
  cpu_set_t mine;
  CPU_ZERO(&mine);
  CPU_SET(cpus[std::min<size_t>(1, cpus.size() - 1)], &mine);
  sched_setaffinity(0, sizeof mine, &mine);
  pid_t child = ::fork();
  if (child == 0) {
    pinThreads(::getpid(), cpus.front());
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
  sched_setaffinity(0, sizeof was, &was);
  return us;
}

}  // namespace zel::bench
