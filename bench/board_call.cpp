#include "board_call.h"

#include <chrono>

#include "ce/ce.h"

namespace zel::bench {

std::vector<double> boardCallRoundTrip(benchmark::State& state) {
  // Untimed calls first, as the round trips it is set against have.
  for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(GetCapture());
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // The capture window is the board's to know; the foreground window is kept locally.
    benchmark::DoNotOptimize(GetCapture());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  return us;
}

}  // namespace zel::bench
