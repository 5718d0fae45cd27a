// Where the processes of a round trip run while it is measured. A wake-up across two
// CPUs costs several times one on the same CPU, and left to itself the scheduler
// places a board and its programs differently from run to run (a board call's two
// ends often share a CPU while a queue round trip's three processes cannot), so a
// round trip is set against a board call only when both ran with the same placement.
#pragma once
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/types.h>

#include <utility>
#include <vector>

#include "bench_board.h"

namespace zel::bench {

enum class Placement {
  // The board on the first CPU this process may use, this process and its peer
  // programs on the second (bench/run gives it two). Every hop of a round trip then
  // crosses between the same two CPUs, each of which sleeps for one hop at a time, as
  // in a board call: a CPU that has slept longer wakes slower here, so placing each
  // process on a CPU of its own would tax the longer round trips for that alone.
  BoardApart,
  // All of them on the first CPU: every wake-up waits for the one running to sleep.
  OneCpu,
};

// Runs a benchmark once with each placement (argument one_cpu:0 and one_cpu:1):
// BENCHMARK(...)->Apply(eachPlacement).
void eachPlacement(benchmark::internal::Benchmark* b);
Placement placementOf(const benchmark::State& state);

// The CPUs this process may use, in order.
std::vector<int> usableCpus();
// Pins every thread of a process to one CPU; what each thread could use before.
std::vector<std::pair<pid_t, cpu_set_t>> pinThreads(pid_t process, int cpu);
// The programs the board runs now (the processes whose executable lies in its root).
std::vector<pid_t> programsOf(const BenchBoard& board);
// A program the board runs now that was not among `before`; 0 when there is none.
pid_t programStartedSince(const BenchBoard& board, const std::vector<pid_t>& before);

// Pins every thread of the board, of this process and of each of `peers` (programs
// of the board) for its lifetime; gives each thread its own CPUs back when it ends.
class Placed {
 public:
  Placed(const BenchBoard& board, Placement placement, const std::vector<pid_t>& peers);
  ~Placed();
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;

 private:
  std::vector<std::pair<pid_t, cpu_set_t>> before_;
};

}  // namespace zel::bench
