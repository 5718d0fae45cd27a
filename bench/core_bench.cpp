// The board's queues and events between two processes, each against a plain board
// call and a raw Unix socket ping-pong of 68-byte records measured in the same run.
//   bench/core_bench  (starts a board of its own in a temporary root)
// Round trips report p50/p99 in microseconds as counters. The board's round trips run
// twice, with the board apart from the programs (one_cpu:0) and with every process on
// one CPU (one_cpu:1), so that each is set against a board call placed alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bench_board.h"
#include "board_call.h"
#include "ce/ce.h"
#include "percentiles.h"
#include "placement.h"
#include "raw_ping_pong.h"

namespace {

using zel::bench::Placed;
using zel::bench::placementOf;
using zel::bench::reportPercentiles;
using Clock = std::chrono::steady_clock;
constexpr DWORD kRecordSize = 68;
// Untimed rounds after placing, so that no thread is measured moving to its CPU.
constexpr int kWarmUp = 1000;

// Set up in main, before any benchmark runs.
zel::bench::BenchBoard* g_board = nullptr;

// Starts a peer and waits until it is ready; its pid.
pid_t startPeer(const std::string& args) {
  static int peers = 0;
  std::string marker = "peer ready";
  auto before = zel::bench::programsOf(*g_board);
  if (g_board->zel({"start", "\\ResidentFlash\\Bench\\core_peer.exe", args}) != 0) std::abort();
  ++peers;
  // Each peer says it is ready once; wait until this one has.
  for (;;) {
    std::ifstream log(g_board->root() + "/.zel/board.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    size_t n = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
    if (static_cast<int>(n) >= peers) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_t peer = zel::bench::programStartedSince(*g_board, before);
  if (peer <= 0) std::abort();
  return peer;
}

HANDLE queue(const std::string& name, bool read) {
  MSGQUEUEOPTIONS o{sizeof o, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, kRecordSize, read};
  return CreateMsgQueue(name.c_str(), &o);
}

void BM_RawSocketPingPong(benchmark::State& state) {
  auto us = zel::bench::rawSocketPingPong(state, kRecordSize);
  reportPercentiles(state, us);
}
BENCHMARK(BM_RawSocketPingPong)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The peer of the queue round trip, on the same board in the same run.
void BM_BoardCallRoundTrip(benchmark::State& state) {
  Placed placed(*g_board, placementOf(state), {});
  auto us = zel::bench::boardCallRoundTrip(state);
  reportPercentiles(state, us);
}
BENCHMARK(BM_BoardCallRoundTrip)->Apply(zel::bench::eachPlacement)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_QueueRoundTrip(benchmark::State& state) {
  static pid_t peer = startPeer("queue-echo ZEL_BENCH_PING ZEL_BENCH_PONG");
  Placed placed(*g_board, placementOf(state), {peer});
  HANDLE ping = queue("ZEL_BENCH_PING", false);
  HANDLE pong = queue("ZEL_BENCH_PONG", true);
  uint8_t record[kRecordSize] = {};
  DWORD got, flags;
  for (int i = 0; i < kWarmUp; ++i) {
    WriteMsgQueue(ping, record, kRecordSize, INFINITE, 0);
    ReadMsgQueue(pong, record, kRecordSize, &got, INFINITE, &flags);
  }
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    WriteMsgQueue(ping, record, kRecordSize, INFINITE, 0);
    ReadMsgQueue(pong, record, kRecordSize, &got, INFINITE, &flags);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  reportPercentiles(state, us);
  CloseMsgQueue(ping);
  CloseMsgQueue(pong);
}
BENCHMARK(BM_QueueRoundTrip)->Apply(zel::bench::eachPlacement)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_QueueThroughputOneWay(benchmark::State& state) {
  const long long batch = state.range(0);
  static bool started = (startPeer("queue-sink ZEL_BENCH_SINK " + std::to_string(batch)), true);
  (void)started;
  HANDLE sink = queue("ZEL_BENCH_SINK", false);
  HANDLE done = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_DONE");
  uint8_t record[kRecordSize] = {};
  for (auto _ : state) {
    for (long long i = 0; i < batch; ++i) WriteMsgQueue(sink, record, kRecordSize, INFINITE, 0);
    WaitForSingleObject(done, INFINITE);
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
  CloseHandle(done);
  CloseMsgQueue(sink);
}
BENCHMARK(BM_QueueThroughputOneWay)->Arg(20000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NamedEventWake(benchmark::State& state) {
  static pid_t peer = startPeer("event-echo ZEL_BENCH_A ZEL_BENCH_B");
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_A");
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_B");
  Placed placed(*g_board, placementOf(state), {peer});
  for (int i = 0; i < kWarmUp; ++i) {
    SetEvent(a);
    WaitForSingleObject(b, INFINITE);
  }
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SetEvent(a);
    WaitForSingleObject(b, INFINITE);
    // Two wakes per round: one set here wakes the peer, one set there wakes us.
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 2);
  }
  reportPercentiles(state, us);
  CloseHandle(a);
  CloseHandle(b);
}
BENCHMARK(BM_NamedEventWake)->Apply(zel::bench::eachPlacement)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  zel::bench::BenchBoard board({"core_peer"});
  g_board = &board;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
