// What the paint benchmarks share: a 480 x 272 window surface to paint into, and the
// plain frame copy they are measured against.
#pragma once
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ce/gdi.h"
#include "gdi/surface_dc.h"

namespace zel::bench {

constexpr int kScreenWidth = 480, kScreenHeight = 272;

struct WindowSurface {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight);
  HDC dc = ce::gdi::createSurfaceDC({pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth},
                                    RECT{0, 0, kScreenWidth, kScreenHeight}, POINT{});
  ~WindowSurface() { ce::gdi::destroySurfaceDC(dc); }
};

inline void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(kScreenWidth * kScreenHeight, 0x00123456u), to(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace zel::bench
