// The calendar's month frame as its window paints it (background, year, month picture and
// every day cell loaded afresh and blitted with its key colour) into a 480 x 272 window
// surface, against a plain copy of the same frame.
#include <benchmark/benchmark.h>

#include "calendar_screen.h"
#include "frame_canvas.h"
#include "navitoggle/recording_navi_host.h"
#include "screen_surface.h"
#include "skin/recording_dialog_host.h"

namespace {

// A month of 31 days over six rows.
void BM_CalendarMonthPaint(benchmark::State& state) {
  zel::bench::WindowSurface w;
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

using zel::bench::BM_FrameCopy;
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
