// A touch on the simulator page to the composed frame that shows the touched button
// pressed, as the page sees it: the page's WebSocket touch message, the board's
// routing, the program's WM_LBUTTONDOWN and paint, the composition and the frame
// back on the page. The program is a full-screen skinned window of this process that
// paints a button's pressed picture while it is touched; the shell's own buttons run
// their action on release, which would not let the touch repeat.
//   bench/touch_bench  (starts a board of its own, with its page, in a temporary root)
// Counters: p50/p99 in microseconds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bench_board.h"
#include "ce/ce.h"
#include "filled_bitmap.h"
#include "page_client.h"
#include "percentiles.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::bench::filledBitmap;
constexpr COLORREF kBackground = RGB(20, 30, 60), kPressed = RGB(200, 120, 0);
constexpr RECT kButton{172, 41, 304, 122};
constexpr int kTouchX = 238, kTouchY = 81;

std::atomic<bool> g_pressed{false};
HDC g_background = nullptr;
HDC g_pressedPicture = nullptr;

// As the shell does: the whole frame from off-screen pictures, the pressed one on top.
LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      g_pressed = msg == WM_LBUTTONDOWN;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      BitBlt(dc, 0, 0, 480, 272, g_background, 0, 0, SRCCOPY);
      if (g_pressed)
        BitBlt(dc, kButton.left, kButton.top, kButton.right - kButton.left, kButton.bottom - kButton.top,
               g_pressedPicture, 0, 0, SRCCOPY);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

DWORD runButtonWindow(LPVOID) {
  g_background = filledBitmap(480, 272, kBackground);
  g_pressedPicture = filledBitmap(kButton.right - kButton.left, kButton.bottom - kButton.top, kPressed);
  WNDCLASS wc{};
  wc.lpfnWndProc = buttonProc;
  wc.lpszClassName = "TouchBenchButton";
  RegisterClass(&wc);
  CreateWindowEx(WS_EX_TOPMOST, "TouchBenchButton", "touch", WS_POPUP | WS_VISIBLE, 0, 0, 480, 272, nullptr, nullptr,
                 nullptr, nullptr);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  return 0;
}

uint32_t rgb(COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

// Reads the page's messages until a frame shows `colour` at the touched point; when it
// arrived.
Clock::time_point frameShowing(zel::bench::PageClient& page, COLORREF colour) {
  for (;;) {
    auto m = page.receive();
    if (!m) std::abort();
    if (!m->frame) continue;
    int w = 0, h = 0;
    auto pixels = zel::bench::decodeFrame(m->bytes, w, h);
    if (w > kTouchX && h > kTouchY && pixels[kTouchY * w + kTouchX] == rgb(colour)) return m->arrived;
  }
}

std::string touch(const char* action) {
  return std::string("{\"cmd\":\"touch\",\"action\":\"") + action + "\",\"x\":" + std::to_string(kTouchX) +
         ",\"y\":" + std::to_string(kTouchY) + "}";
}

std::unique_ptr<zel::bench::BenchBoard> g_board;

void BM_TouchToPressedFrame(benchmark::State& state) {
  zel::bench::PageClient page(g_board->state("http"));
  CreateThread(nullptr, 0, runButtonWindow, nullptr, 0, nullptr);
  frameShowing(page, kBackground);
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    page.sendText(touch("down"));
    us.push_back(std::chrono::duration<double, std::micro>(frameShowing(page, kPressed) - t0).count());
    page.sendText(touch("up"));
    frameShowing(page, kBackground);
  }
  zel::bench::reportPercentiles(state, us);
}
BENCHMARK(BM_TouchToPressedFrame)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  g_board = std::make_unique<zel::bench::BenchBoard>(std::vector<std::string>{},
                                                     std::vector<std::string>{"--http", "127.0.0.1:0"});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_board.reset();
  return 0;
}
