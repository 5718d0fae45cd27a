// How many frames a second the microcontroller model parses and emits.
#include <benchmark/benchmark.h>

#include "mcu/describe.h"
#include "mcu/frame.h"
#include "mcu/model.h"

using namespace zel::mcu;

namespace {

// Commands as the programs send them: each is answered by one or more frames.
std::vector<Bytes> commandMix() {
  return {buildCommandFrame(0, 1, 0x0C),                            // AUDIO_QUERY -> 0/1
          buildCommandFrame(1, 0, 0x2B),                            // RDS poll -> 1/2, 1/0
          buildCommandFrame(1, 1, 0x62, std::vector<uint8_t>{0}),   // preset list -> 1/1
          buildCommandFrame(1, 0, 0x3D),                            // firmware -> 0/9
          buildCommandFrame(0, 1, 0x14, std::vector<uint8_t>{6})};  // bass -> 0/1
}

void BM_CommandsAnswered(benchmark::State& state) {
  size_t frames = 0, bytes = 0;
  Model::Hooks hooks;
  hooks.output = [&](std::span<const uint8_t> frame) {
    ++frames;
    bytes += frame.size();
  };
  Model model(defaultProfile(), "", hooks);
  model.advance(std::chrono::milliseconds(0));
  const auto mix = commandMix();
  size_t commands = 0;
  for (auto _ : state) {
    for (const Bytes& command : mix) model.onCommandBytes(command);
    commands += mix.size();
  }
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CommandsAnswered);

// Seek and periodic status: frames the model emits on its own as time passes.
void BM_TimeDrivenFrames(benchmark::State& state) {
  size_t frames = 0;
  Model::Hooks hooks;
  hooks.output = [&](std::span<const uint8_t>) { ++frames; };
  Model model(defaultProfile(), "", hooks);
  long long now = 0;
  model.advance(std::chrono::milliseconds(now));
  for (auto _ : state) {
    if (model.get("seeking") == "off") model.pressKey("SEEKUP");
    now = model.nextWakeup().count();
    model.advance(std::chrono::milliseconds(now));
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimeDrivenFrames);

// The frame log names every frame in both directions.
void BM_DescribeFrames(benchmark::State& state) {
  const Bytes status = buildWireFrame(1, 0, Bytes{0, 0x0C, 0, 0x60, 1, 0x50, 0x0A, 0, 0, 0, 0x20, 0, 0, 0});
  const Bytes command = buildCommandFrame(0, 0, 0x40);
  size_t frames = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(describeFrame(status, Direction::Rx));
    benchmark::DoNotOptimize(describeFrame(command, Direction::Tx));
    frames += 2;
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DescribeFrames);

}  // namespace

BENCHMARK_MAIN();
