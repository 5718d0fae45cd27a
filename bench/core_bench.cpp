// The board's queues and events between two processes, each against a raw Unix
// socket ping-pong of 68-byte records measured in the same run.
//   bench/core_bench  (starts a board of its own in a temporary root)
// Round trips report p50/p99 in microseconds as counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ce/ce.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr DWORD kRecordSize = 68;

std::string g_zel, g_root;

int zel(const std::vector<std::string>& args) {
  std::vector<std::string> argv{g_zel};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--root");
  argv.push_back(g_root);
  std::vector<char*> c;
  for (auto& a : argv) c.push_back(a.data());
  c.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, c[0], nullptr, nullptr, c.data(), environ) != 0) return -1;
  int status;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void startPeer(const std::string& args) {
  static int peers = 0;
  std::string marker = "peer ready";
  if (zel({"start", "\\ResidentFlash\\Bench\\core_peer.exe", args}) != 0) std::abort();
  ++peers;
  // Each peer says it is ready once; wait until this one has.
  for (;;) {
    std::ifstream log(g_root + "/.zel/board.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    size_t n = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
    if (static_cast<int>(n) >= peers) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

HANDLE queue(const std::string& name, bool read) {
  MSGQUEUEOPTIONS o{sizeof o, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, kRecordSize, read};
  return CreateMsgQueue(name.c_str(), &o);
}

void reportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_RawSocketPingPong(benchmark::State& state) {
  int fds[2];
  ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
  pid_t child = ::fork();
  if (child == 0) {
    char buf[kRecordSize];
    ::close(fds[0]);
    for (;;) {
      size_t got = 0;
      while (got < kRecordSize) {
        ssize_t n = ::read(fds[1], buf + got, kRecordSize - got);
        if (n <= 0) ::_exit(0);
        got += static_cast<size_t>(n);
      }
      if (::write(fds[1], buf, kRecordSize) != static_cast<ssize_t>(kRecordSize)) ::_exit(0);
    }
  }
  ::close(fds[1]);
  char buf[kRecordSize] = {};
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    (void)!::write(fds[0], buf, kRecordSize);
    size_t got = 0;
    while (got < kRecordSize) got += static_cast<size_t>(std::max<ssize_t>(0, ::read(fds[0], buf + got, kRecordSize - got)));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  reportPercentiles(state, us);
}
BENCHMARK(BM_RawSocketPingPong)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_QueueRoundTrip(benchmark::State& state) {
  static bool started = (startPeer("queue-echo ZEL_BENCH_PING ZEL_BENCH_PONG"), true);
  (void)started;
  HANDLE ping = queue("ZEL_BENCH_PING", false);
  HANDLE pong = queue("ZEL_BENCH_PONG", true);
  uint8_t record[kRecordSize] = {};
  DWORD got, flags;
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    WriteMsgQueue(ping, record, kRecordSize, INFINITE, 0);
    ReadMsgQueue(pong, record, kRecordSize, &got, INFINITE, &flags);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  reportPercentiles(state, us);
  CloseMsgQueue(ping);
  CloseMsgQueue(pong);
}
BENCHMARK(BM_QueueRoundTrip)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_QueueThroughputOneWay(benchmark::State& state) {
  const long long batch = state.range(0);
  static bool started = (startPeer("queue-sink ZEL_BENCH_SINK " + std::to_string(batch)), true);
  (void)started;
  HANDLE sink = queue("ZEL_BENCH_SINK", false);
  HANDLE done = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_DONE");
  uint8_t record[kRecordSize] = {};
  for (auto _ : state) {
    for (long long i = 0; i < batch; ++i) WriteMsgQueue(sink, record, kRecordSize, INFINITE, 0);
    WaitForSingleObject(done, INFINITE);
  }
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
  CloseHandle(done);
  CloseMsgQueue(sink);
}
BENCHMARK(BM_QueueThroughputOneWay)->Arg(20000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NamedEventWake(benchmark::State& state) {
  static bool started = (startPeer("event-echo ZEL_BENCH_A ZEL_BENCH_B"), true);
  (void)started;
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_A");
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_B");
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SetEvent(a);
    WaitForSingleObject(b, INFINITE);
    // Two wakes per round: one set here wakes the peer, one set there wakes us.
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 2);
  }
  reportPercentiles(state, us);
  CloseHandle(a);
  CloseHandle(b);
}
BENCHMARK(BM_NamedEventWake)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
  g_zel = (bin / "zel").string();
  char tmpl[] = "/tmp/zelb-XXXXXX";
  g_root = std::string(::mkdtemp(tmpl)) + "/root";
  pid_t board;
  std::vector<std::string> args{g_zel, "up", "--root", g_root, "--headless", "--no-boot"};
  std::vector<char*> c;
  for (auto& a : args) c.push_back(a.data());
  c.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&board, c[0], &actions, nullptr, c.data(), environ) != 0) return 1;
  while (zel({"ps"}) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fs::create_directories(g_root + "/ResidentFlash/Bench");
  fs::copy_file(bin / "core_peer", g_root + "/ResidentFlash/Bench/core_peer.exe");
  std::ifstream state(g_root + "/.zel/board.json");
  std::string json((std::istreambuf_iterator<char>(state)), {});
  auto at = json.find("\"board\":\"") + 9;
  ::setenv("ZEL_BOARD", json.substr(at, json.find('"', at) - at).c_str(), 1);
  ::setenv("ZEL_ROOT", g_root.c_str(), 1);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zel({"down"});
  ::waitpid(board, nullptr, 0);
  fs::remove_all(fs::path(g_root).parent_path());
  return 0;
}
