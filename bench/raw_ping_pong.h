// The yardstick of the round-trip benchmarks: records of a given size bounced off a
// forked child over a Unix socket pair, with nothing of the board in between, its two
// ends on the two CPUs a placed board call's are on (see placement.h).
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace zel::bench {

// One round trip per benchmark iteration; returns each one's time in microseconds.
std::vector<double> rawSocketPingPong(benchmark::State& state, size_t recordBytes);

}  // namespace zel::bench
