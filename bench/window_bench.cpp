// Windows on a board: a cross-process SendMessage round trip against a raw socket
// ping-pong of the same size, a program's first window after CreateProcess (goal:
// 50 ms), a full-screen paint through to the composed screen against a plain frame
// copy, and the resident size of an idle windowed program and of the board.
//   bench/window_bench  (starts a board of its own in a temporary root)
// Round trips and start-ups report p50/p99 as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench_board.h"
#include "board_call.h"
#include "ce/ce.h"
#include "core/connection.h"
#include "filled_bitmap.h"
#include "percentiles.h"
#include "placement.h"
#include "proto/window_ops.h"
#include "raw_ping_pong.h"
#include "screen_surface.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::bench::filledBitmap;
using zel::bench::reportPercentiles;
constexpr UINT kAsk = WM_APP + 1;
// A Send request with its frame header: what one direction of a SendMessage carries.
constexpr size_t kSendBytes = 40;
const char* const kProbe = "\\ResidentFlash\\Bench\\win_probe.exe";

std::unique_ptr<zel::bench::BenchBoard> g_board;

double since(Clock::time_point t0, double scale) {
  return std::chrono::duration<double>(Clock::now() - t0).count() * scale;
}

// A windowed program of the board, found by its class; started on first use. It
// answers without a debug line, so a round trip carries no log traffic of its own.
HWND probeWindow(const std::string& cls, PROCESS_INFORMATION* info = nullptr) {
  std::string commandLine = "quiet " + cls + " " + cls;
  PROCESS_INFORMATION pi{};
  if (!CreateProcess(kProbe, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
    std::abort();
  HWND hwnd = nullptr;
  while (!(hwnd = FindWindow(cls.c_str(), nullptr))) std::this_thread::yield();
  if (info) *info = pi;
  return hwnd;
}

void BM_RawSocketPingPong(benchmark::State& state) {
  auto us = zel::bench::rawSocketPingPong(state, kSendBytes);
  reportPercentiles(state, us, "us");
}
BENCHMARK(BM_RawSocketPingPong)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Through the board both ways: the sender's request, the delivery to the receiver's
// thread, its reply, and the answer back to the sender.
void BM_SendMessageRoundTrip(benchmark::State& state) {
  static pid_t echo = 0;
  static HWND target = [] {
    auto before = zel::bench::programsOf(*g_board);
    HWND hwnd = probeWindow("WinBenchEcho");
    echo = zel::bench::programStartedSince(*g_board, before);
    return hwnd;
  }();
  zel::bench::Placed placed(*g_board, zel::bench::placementOf(state), {echo});
  for (WPARAM warm = 0; warm < 1000; ++warm) SendMessage(target, kAsk, warm, 0);
  std::vector<double> us;
  WPARAM i = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    LRESULT r = SendMessage(target, kAsk, i, 0);
    us.push_back(since(t0, 1e6));
    if (r != static_cast<LRESULT>(i + 1)) state.SkipWithError("wrong answer");
    ++i;
  }
  reportPercentiles(state, us, "us");
}
BENCHMARK(BM_SendMessageRoundTrip)->Apply(zel::bench::eachPlacement)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// One request to the board and its answer: half the hops of a send.
void BM_BoardCallRoundTrip(benchmark::State& state) {
  zel::bench::Placed placed(*g_board, zel::bench::placementOf(state), {});
  auto us = zel::bench::boardCallRoundTrip(state);
  reportPercentiles(state, us, "us");
}
BENCHMARK(BM_BoardCallRoundTrip)->Apply(zel::bench::eachPlacement)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_FirstWindowAfterCreateProcess(benchmark::State& state) {
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    std::string cls = "WinBenchStart" + std::to_string(n++);
    auto t0 = Clock::now();
    PROCESS_INFORMATION pi{};
    HWND hwnd = probeWindow(cls, &pi);
    ms.push_back(since(t0, 1e3));
    state.PauseTiming();
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    state.ResumeTiming();
  }
  reportPercentiles(state, ms, "ms");
  state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_FirstWindowAfterCreateProcess)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The paint of a full-screen program: a background picture, a few texts and a
// pressed button picture, from off-screen bitmaps.
struct PaintScene {
  HDC background = nullptr;
  HDC pressed = nullptr;
  HFONT font = nullptr;
};
PaintScene g_scene;

LRESULT CALLBACK paintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  BitBlt(dc, 0, 0, 480, 272, g_scene.background, 0, 0, SRCCOPY);
  BitBlt(dc, 20, 180, 100, 60, g_scene.pressed, 0, 0, SRCCOPY);
  HGDIOBJ old = SelectObject(dc, g_scene.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const char* texts[] = {"FM1  87.50 MHz", "RADIO 1", "TA  AF  TP", "12:34"};
  for (int i = 0; i < 4; ++i) {
    RECT r{20, 20 + i * 36, 460, 52 + i * 36};
    DrawText(dc, texts[i], -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
  return 0;
}

void BM_FullScreenPaintToComposedScreen(benchmark::State& state) {
  static HWND hwnd = [] {
    g_scene = {filledBitmap(480, 272, RGB(20, 30, 60)), filledBitmap(100, 60, RGB(200, 120, 0)),
               CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial")};
    WNDCLASS wc{};
    wc.lpfnWndProc = paintProc;
    wc.lpszClassName = "WinBenchPaint";
    RegisterClass(&wc);
    HWND h = CreateWindowEx(WS_EX_TOPMOST, "WinBenchPaint", "paint", WS_POPUP | WS_VISIBLE, 0, 0, 480, 272, nullptr,
                            nullptr, nullptr, nullptr);
    // Until the board says it can be seen, nothing paints.
    MSG m;
    while (IsWindowVisible(h) && GetMessage(&m, nullptr, 0, 0) > 0) {
      DispatchMessage(&m);
      if (m.message == WM_PAINT) break;
    }
    return h;
  }();
  ce::Connection* board = ce::Connection::get();
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    board->call(zel::proto::window::Compose::id, zel::proto::Writer());
    us.push_back(since(t0, 1e6));
  }
  reportPercentiles(state, us, "us");
}
BENCHMARK(BM_FullScreenPaintToComposedScreen)->Iterations(2000)->Unit(benchmark::kMicrosecond);

using zel::bench::BM_FrameCopy;
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_ResidentSize(benchmark::State& state) {
  PROCESS_INFORMATION pi{};
  HWND hwnd = probeWindow("WinBenchIdle", &pi);
  for (auto _ : state) {
    // Idle: it has painted and waits for messages.
    SendMessage(hwnd, kAsk, 0, 0);
  }
  state.counters["idle_window_process_kb"] =
      static_cast<double>(zel::bench::residentKb(static_cast<pid_t>(pi.dwProcessId)));
  state.counters["board_kb"] = static_cast<double>(zel::bench::residentKb(g_board->boardPid()));
  state.counters["goal_window_process_kb"] = 8 * 1024;
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  WaitForSingleObject(pi.hProcess, INFINITE);
}
BENCHMARK(BM_ResidentSize)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  g_board = std::make_unique<zel::bench::BenchBoard>(std::vector<std::string>{"win_probe"});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_board.reset();
  return 0;
}
