// The calendar's month frame as its window paints it (background, year, month picture and
// every day cell loaded afresh and blitted with its key colour) into a 480 x 272 window
// surface, against a plain copy of the same frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "calendar_screen.h"
#include "frame_canvas.h"
#include "gdi/surface_dc.h"
#include "navitoggle/recording_navi_host.h"
#include "skin/recording_dialog_host.h"

namespace {

constexpr int kWidth = skin::kScreenWidth, kHeight = skin::kScreenHeight;

struct Window {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
  HDC dc = ce::gdi::createSurfaceDC({pixels.data(), kWidth, kHeight, kWidth}, RECT{0, 0, kWidth, kHeight}, POINT{});
  ~Window() { ce::gdi::destroySurfaceDC(dc); }
};

// A month of 31 days over six rows.
void BM_CalendarMonthPaint(benchmark::State& state) {
  Window w;
  skin::RecordingDialogHost host;
  navitoggle::RecordingNaviHost navi;
  calendar::CCalendarScreen screen(host, navi);
  screen.ShowMonth(2006, 7);
  for (auto _ : state) {
    skin::SkinFrame frame(w.dc, nullptr);
    calendar::FrameCanvas canvas(frame, nullptr);
    if (!screen.Compose(canvas) || !frame.Present()) state.SkipWithError("no calendar pictures");
    benchmark::DoNotOptimize(w.pixels.data());
  }
}
BENCHMARK(BM_CalendarMonthPaint)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(kWidth * kHeight, 0x00123456u), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
