/*
 * Finds a board's programs by walking /proc and pins threads with sched_setaffinity. Placed
 * chooses from usableCpus, runs pinThreads on the board, this process and the peers, and gathers
 * the old masks in before_ for its destructor to write back. To learn a peer's pid, take
 * programsOf before starting it and hand that list to programStartedSince afterwards.
 */
#include "placement.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace zel::bench {

namespace fs = std::filesystem;

namespace {
cpu_set_t only(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return one;
}

template <class Each>
void eachThread(pid_t process, Each each) {
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", ec))
    each(static_cast<pid_t>(std::stol(task.path().filename().string())));
}
}  // namespace

std::vector<pid_t> programsOf(const BenchBoard& board) {
  std::vector<pid_t> pids;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto exe = fs::read_symlink(entry.path() / "exe", ec);
    // A process whose exe link can't be read is skipped. The added slash keeps root /tmp/a from
    // matching /tmp/ab/x.
    if (!ec && exe.string().starts_with(board.root() + "/")) pids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return pids;
}

void eachPlacement(benchmark::internal::Benchmark* b) { b->ArgName("one_cpu")->Arg(0)->Arg(1); }

Placement placementOf(const benchmark::State& state) {
  return state.range(0) ? Placement::OneCpu : Placement::BoardApart;
}

std::vector<int> usableCpus() {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  sched_getaffinity(0, sizeof mine, &mine);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &mine)) cpus.push_back(cpu);
  return cpus;
}

std::vector<std::pair<pid_t, cpu_set_t>> pinThreads(pid_t process, int cpu) {
  std::vector<std::pair<pid_t, cpu_set_t>> before;
  cpu_set_t one = only(cpu);
  eachThread(process, [&](pid_t tid) {
    cpu_set_t was;
    if (sched_getaffinity(tid, sizeof was, &was) != 0) return;
    // Only a thread whose mask was really changed is recorded, so one that ended meanwhile leaves
    // nothing to undo.
    if (sched_setaffinity(tid, sizeof one, &one) == 0) before.emplace_back(tid, was);
  });
  return before;
}

pid_t programStartedSince(const BenchBoard& board, const std::vector<pid_t>& before) {
  for (pid_t pid : programsOf(board))
    if (std::find(before.begin(), before.end(), pid) == before.end()) return pid;
  return 0;
}

Placed::Placed(const BenchBoard& board, Placement placement, const std::vector<pid_t>& peers) {
  // Read before any pinning: the mask is the calling thread's own, which pinning this process
  // narrows to one CPU.
  const std::vector<int> cpus = usableCpus();
  const int boardCpu = cpus.front();
  // With two or more CPUs the index is 1; with a single one it is min(1, 0) = 0, the board's CPU.
  const int programCpu = placement == Placement::OneCpu ? boardCpu : cpus[std::min<size_t>(1, cpus.size() - 1)];
  auto pin = [this](pid_t process, int cpu) {
    auto was = pinThreads(process, cpu);
    before_.insert(before_.end(), was.begin(), was.end());
  };
  pin(board.boardPid(), boardCpu);
  pin(::getpid(), programCpu);
  for (pid_t pid : peers) pin(pid, programCpu);
}

Placed::~Placed() {
  for (auto& [tid, cpus] : before_) sched_setaffinity(tid, sizeof cpus, &cpus);
}

}  // namespace zel::bench
