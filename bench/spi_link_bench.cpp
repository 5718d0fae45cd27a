// The microcontroller model's frames through "SPI0:" to a reader in a device process,
// the way the link manager reads them: wait for "MY_SPI_EVENT", read what is there,
// wait again. The model runs here as the board's external link (unix socket), so each
// frame's emission time is known; the board delivers, logs and signals as for any link.
//   bench/spi_link_bench  (starts a board of its own in a temporary root)
// Counters: frames/s read and frames lost (throughput); p50/p99 in microseconds from
// a frame's emission to its bytes being read (latency at 5,000 frames/s). The board's
// own part alone (model, frame log, driver, no process in between) is measured too.
#include <benchmark/benchmark.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "bench_board.h"
#include "ce/ce.h"
#include "devices/frame_log.h"
#include "devices/spi_device.h"
#include "mcu/frame.h"
#include "mcu/model.h"
#include "percentiles.h"

namespace {

using Clock = std::chrono::steady_clock;
using zel::bench::reportPercentiles;

// The model's answer to AUDIO_QUERY: one audio status frame.
const zel::mcu::Bytes kAudioQuery = zel::mcu::buildCommandFrame(0, 1, 0x0C);
// Longer than any stall of a loaded machine; a reader the driver forgot to wake
// again never gets past it.
constexpr DWORD kWaitMs = 5000;

// The far end of SPI0:: the model, its frames written to the board's socket with the
// time each was emitted.
class ModelPeer {
 public:
  ModelPeer() {
    char tmpl[] = "/tmp/zelsb-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/mcu.sock";
    listener_ = zel::bench::listenBlocking(path_);
    zel::mcu::Model::Hooks hooks;
    hooks.output = [this](std::span<const uint8_t> frame) {
      {
        std::lock_guard lock(mutex_);
        emitted_.push_back(Clock::now());
      }
      if (::write(conn_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) std::abort();
      frameSize_ = frame.size();
      bytesEmitted_ += frame.size();
    };
    model_ = std::make_unique<zel::mcu::Model>(zel::mcu::defaultProfile(), "", hooks);
  }
  ~ModelPeer() {
    if (conn_ >= 0) ::close(conn_);
    ::close(listener_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  // Once the board is connected: the model boots (its status frames) and answers once,
  // so that the size of an answer is known.
  void accept() {
    conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn_ < 0) std::abort();
    model_->advance(std::chrono::milliseconds(0));
    emitOne();
  }
  size_t bytesEmitted() const { return bytesEmitted_; }

  // One frame from the model, as soon as it has answered.
  void emitOne() { model_->onCommandBytes(kAudioQuery); }
  size_t frameSize() const { return frameSize_; }
  // When the n-th frame since the last clear was emitted.
  Clock::time_point emittedAt(size_t n) {
    std::lock_guard lock(mutex_);
    return emitted_.at(n);
  }
  size_t emittedCount() {
    std::lock_guard lock(mutex_);
    return emitted_.size();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    emitted_.clear();
  }

 private:
  std::string dir_;
  std::string path_;
  int listener_ = -1;
  int conn_ = -1;
  std::unique_ptr<zel::mcu::Model> model_;
  std::mutex mutex_;
  std::deque<Clock::time_point> emitted_;
  size_t frameSize_ = 0;
  size_t bytesEmitted_ = 0;
};

ModelPeer* g_peer = nullptr;

struct ReadResult {
  size_t frames = 0;
  bool stalled = false;
  std::vector<double> latencyUs;
  std::vector<double> readCallUs;  // each ReadFile on its own
};

// Reads `frames` whole frames of `frameSize` bytes, one read per wake-up.
struct ReaderJob {
  size_t frames;
  size_t frameSize;
  HANDLE event;
  HANDLE spi;
  ReadResult result;
};

DWORD readFrames(LPVOID param) {
  auto* job = static_cast<ReaderJob*>(param);
  std::vector<uint8_t> buffer(4096);
  size_t bytes = 0;
  while (job->result.frames < job->frames) {
    if (WaitForSingleObject(job->event, kWaitMs) != WAIT_OBJECT_0) {
      job->result.stalled = true;
      return 1;
    }
    DWORD got = 0;
    auto wokeAt = Clock::now();
    if (!ReadFile(job->spi, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      job->result.stalled = true;
      return 1;
    }
    auto readAt = Clock::now();
    job->result.readCallUs.push_back(std::chrono::duration<double, std::micro>(readAt - wokeAt).count());
    bytes += got;
    for (size_t whole = bytes / job->frameSize; job->result.frames < whole; ++job->result.frames)
      job->result.latencyUs.push_back(
          std::chrono::duration<double, std::micro>(readAt - g_peer->emittedAt(job->result.frames)).count());
  }
  return 0;
}

class Reader {
 public:
  Reader() {
    event_ = CreateEvent(nullptr, FALSE, FALSE, "MY_SPI_EVENT");
    spi_ = CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      0, nullptr);
    if (!event_ || spi_ == INVALID_HANDLE_VALUE) std::abort();
  }
  ~Reader() {
    CloseHandle(spi_);
    CloseHandle(event_);
  }
  // Starts reading `frames` frames on a thread of its own.
  void start(size_t frames) {
    job_ = ReaderJob{frames, g_peer->frameSize(), event_, spi_, {}};
    thread_ = CreateThread(nullptr, 0, readFrames, &job_, 0, nullptr);
  }
  ReadResult finish() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    return job_.result;
  }
  // Reads and drops `bytes` bytes: what the model sent before the measurements.
  void discard(size_t bytes) {
    std::vector<uint8_t> buffer(4096);
    while (bytes > 0) {
      if (WaitForSingleObject(event_, kWaitMs) != WAIT_OBJECT_0) std::abort();
      DWORD got = 0;
      if (!ReadFile(spi_, buffer.data(), static_cast<DWORD>(std::min(bytes, buffer.size())), &got, nullptr))
        std::abort();
      bytes -= got;
    }
  }

 private:
  HANDLE event_;
  HANDLE spi_;
  HANDLE thread_ = nullptr;
  ReaderJob job_{};
};

// As fast as the model emits: the reader must keep up with every frame.
void BM_ModelFramesToReader(benchmark::State& state) {
  const size_t burst = static_cast<size_t>(state.range(0));
  Reader reader;
  size_t lost = 0, read = 0;
  double seconds = 0;
  for (auto _ : state) {
    g_peer->clear();
    reader.start(burst);
    auto begin = Clock::now();
    for (size_t i = 0; i < burst; ++i) g_peer->emitOne();
    ReadResult r = reader.finish();
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
    read += r.frames;
    lost += burst - r.frames;
    if (r.stalled) state.SkipWithError("the reader was not woken while frames remained");
  }
  state.counters["frames_per_s"] = static_cast<double>(read) / seconds;
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_ModelFramesToReader)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The microcontroller is a chip of its own: between frames it takes none of the unit's
// CPU time. Spinning here instead would keep one of the benchmark's CPUs busy, and the
// scheduler lets a busy thread finish its slice (milliseconds) before a thread it
// wakes on that CPU runs.
void sleepUntil(Clock::time_point when) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

// Paced (the argument: microseconds between frames, 200 for 5,000 frames/s): the time
// from emission to the bytes being read, with the event wake-up and the read.
void BM_EmissionToReadableAt5000PerSecond(benchmark::State& state) {
  const size_t frames = 10000;
  const auto period = std::chrono::microseconds(state.range(0));
  Reader reader;
  std::vector<double> latency, readCalls;
  size_t lost = 0;
  for (auto _ : state) {
    g_peer->clear();
    reader.start(frames);
    auto next = Clock::now();
    for (size_t i = 0; i < frames; ++i) {
      sleepUntil(next);
      g_peer->emitOne();
      next += period;
    }
    ReadResult r = reader.finish();
    lost += frames - r.frames;
    latency.insert(latency.end(), r.latencyUs.begin(), r.latencyUs.end());
    readCalls.insert(readCalls.end(), r.readCallUs.begin(), r.readCallUs.end());
    if (r.stalled) state.SkipWithError("the reader was not woken while frames remained");
  }
  state.counters["lost"] = static_cast<double>(lost);
  // How much of it the read itself takes, after the wake-up.
  std::sort(readCalls.begin(), readCalls.end());
  if (!readCalls.empty()) state.counters["read_p99_us"] = readCalls[readCalls.size() * 99 / 100];
  reportPercentiles(state, latency);
}
BENCHMARK(BM_EmissionToReadableAt5000PerSecond)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Inside the board: from the model's emission through the frame log into the driver,
// until the bytes are readable (the data-ready hook ran), and read out again.
void BM_ModelThroughDriverInsideTheBoard(benchmark::State& state) {
  zel::devices::FrameLog frameLog([] { return int64_t{0}; });
  Clock::time_point emitted;
  std::vector<double> latency;
  size_t signals = 0;
  zel::devices::SpiDevice spi({[&] {
                                 ++signals;
                                 latency.push_back(
                                     std::chrono::duration<double, std::micro>(Clock::now() - emitted).count());
                               },
                               nullptr, nullptr, nullptr});
  zel::mcu::Model::Hooks hooks;
  hooks.output = [&](std::span<const uint8_t> frame) {
    emitted = Clock::now();
    frameLog.received(frame);
    spi.deliver(frame);
  };
  zel::mcu::Model model(zel::mcu::defaultProfile(), "", hooks);
  model.advance(std::chrono::milliseconds(0));
  (void)spi.read(1 << 20);
  latency.clear();
  size_t frames = 0, bytes = 0;
  for (auto _ : state) {
    model.onCommandBytes(kAudioQuery);
    bytes += spi.read(4096).size();
    ++frames;
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["signals_per_frame"] = static_cast<double>(signals) / static_cast<double>(frames);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  reportPercentiles(state, latency);
}
BENCHMARK(BM_ModelThroughDriverInsideTheBoard);

}  // namespace

int main(int argc, char** argv) {
  // The pacing's sleeps end on time, not up to the default 50 us late.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
  benchmark::Initialize(&argc, argv);
  ModelPeer peer;
  g_peer = &peer;
  std::thread accepting([&] { peer.accept(); });
  zel::bench::BenchBoard board({}, {"--link", "unix:" + peer.path()});
  accepting.join();
  {
    // Every later frame is counted from a clean stream.
    Reader reader;
    reader.discard(peer.bytesEmitted());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
