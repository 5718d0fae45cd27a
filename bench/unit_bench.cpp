// A whole unit as a person sees it: the board started to the home screen on the page
// (the device image already laid out), and the CPU a booted unit takes while nobody
// touches it (the board and every program it started, as a share of one core).
//   bench/unit_bench  (boots boards of its own in a temporary root)
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_board.h"
#include "page_client.h"
#include "percentiles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kSettle = std::chrono::seconds(4);
constexpr auto kIdleWindow = std::chrono::seconds(5);

struct Root {
  std::string base;
  std::string path;
  Root() {
    char tmpl[] = "/tmp/zelu-XXXXXX";
    base = ::mkdtemp(tmpl);
    path = base + "/root";
    if (zel({"image"}) != 0) std::abort();
  }
  ~Root() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  int zel(std::vector<std::string> args) const {
    args.insert(args.begin(), zel::bench::zelExecutable());
    args.insert(args.end(), {"--root", path});
    pid_t pid = zel::bench::spawnQuiet(args);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A booted unit; it goes down with the object.
struct Unit {
  const Root& root;
  pid_t board = -1;
  Clock::time_point started;
  Unit(const Root& r, bool page) : root(r) {
    fs::remove(root.path + "/.zel/board.json");
    std::vector<std::string> up{zel::bench::zelExecutable(), "up", "--root", root.path, "--headless"};
    if (page) up.insert(up.end(), {"--http", "127.0.0.1:0"});
    started = Clock::now();
    board = zel::bench::spawnQuiet(up);
    if (board < 0) std::abort();
  }
  ~Unit() {
    root.zel({"down"});
    ::waitpid(board, nullptr, 0);
  }
  std::string pageUrl() const {
    for (;;) {
      std::string url = zel::bench::boardState(root.path, "http");
      if (!url.empty()) return url;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// The home screen is up once most of the screen is drawn; before it, it is black.
bool showsHome(const std::vector<uint8_t>& png) {
  int w = 0, h = 0;
  auto pixels = zel::bench::decodeFrame(png, w, h);
  size_t drawn = 0;
  for (uint32_t p : pixels) drawn += p != 0;
  return !pixels.empty() && drawn > pixels.size() / 2;
}

Clock::time_point homeShown(zel::bench::PageClient& page) {
  for (;;) {
    auto m = page.receive();
    if (!m) std::abort();
    if (m->frame && showsHome(m->bytes)) return m->arrived;
  }
}

Root* g_root = nullptr;

void BM_BoardStartToHomeScreen(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    Unit unit(*g_root, true);
    zel::bench::PageClient page(unit.pageUrl());
    ms.push_back(std::chrono::duration<double, std::milli>(homeShown(page) - unit.started).count());
  }
  zel::bench::reportPercentiles(state, ms, "ms");
}
BENCHMARK(BM_BoardStartToHomeScreen)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Nanoseconds on a CPU of a process's threads so far.
uint64_t cpuNs(pid_t pid) {
  uint64_t total = 0;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(tasks, ec)) {
    std::ifstream stat(t.path() / "schedstat");
    uint64_t ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

// The board and the processes it started.
std::vector<pid_t> unitProcesses(pid_t board) {
  std::vector<pid_t> out{board};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: comm may hold blanks, so read after its last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char st = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &st, &ppid) == 2 && ppid == board)
      out.push_back(std::stoi(name));
  }
  return out;
}

// The argument: whether the board serves its page (nobody has it open).
void BM_IdleCpuOfABootedUnit(benchmark::State& state) {
  const bool page = state.range(0) != 0;
  double share = 0;
  for (auto _ : state) {
    Unit unit(*g_root, page);
    if (page) {
      zel::bench::PageClient client(unit.pageUrl());
      homeShown(client);
    }
    // Past the link manager's start-up wait and the shell's start-up polls.
    std::this_thread::sleep_for(kSettle);
    auto processes = unitProcesses(unit.board);
    uint64_t before = 0, after = 0;
    for (pid_t p : processes) before += cpuNs(p);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(kIdleWindow);
    for (pid_t p : processes) after += cpuNs(p);
    double wallNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    share = 100.0 * static_cast<double>(after - before) / wallNs;
    state.counters["processes"] = static_cast<double>(processes.size());
  }
  state.counters["cpu_percent_of_a_core"] = share;
}
BENCHMARK(BM_IdleCpuOfABootedUnit)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Root root;
  g_root = &root;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
