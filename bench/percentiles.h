// Latency percentiles as benchmark counters, in the unit of the samples.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel::bench {

// Sorts `samples` and sets p50_UNIT, p99_UNIT and max_UNIT (nothing when there are no
// samples); UNIT names what the samples are in.
inline void reportPercentiles(benchmark::State& state, std::vector<double>& samples, const std::string& unit = "us") {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50_" + unit] = samples[samples.size() / 2];
  state.counters["p99_" + unit] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  state.counters["max_" + unit] = samples.back();
}

}  // namespace zel::bench
