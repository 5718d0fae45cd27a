// Latency percentiles as benchmark counters, in the unit of the samples.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace zel::bench {

// Sorts `us` and sets p50_us, p99_us and max_us (nothing when there are no samples).
inline void reportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["max_us"] = us.back();
}

}  // namespace zel::bench
