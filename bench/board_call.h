// The yardstick the board's round trips are set against: one plain request to the
// board and its answer, from a process that has joined the board.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

namespace zel::bench {

// One board call per benchmark iteration; returns each one's time in microseconds.
std::vector<double> boardCallRoundTrip(benchmark::State& state);

}  // namespace zel::bench
