// The link manager's own work per received frame, without the board: cutting,
// the ring and dispatch with forwarding. The whole-board figures sit beside these
// as the peer: what remains of a frame's latency is the runtime's and the board's.
#include <benchmark/benchmark.h>

#include <vector>

#include "app_control.h"
#include "app_registry.h"
#include "command_sender.h"
#include "dispatcher.h"
#include "frame_ring.h"
#include "frame_splitter.h"
#include "received_frame.h"

namespace {

// Counts what the logic asks of the system instead of doing it.
class CountingEnvironment : public HubEnvironment {
 public:
  // Holds a reference to the environment's counter, not a copy, so the environment must outlive
  // each writer it hands out.
  class Writer : public LinkWriter {
   public:
    explicit Writer(size_t& count) : m_count(count) {}
    // The comma expression counts the call and then yields true, so the caller sees a successful
    // write.
    bool write(const LinkMessage&) override { return ++m_count, true; }
    bool writeAlert(const LinkMessage&) override { return ++m_count, true; }

   private:
    size_t& m_count;
  };

  // The string_view makes this a comparison of characters, not of pointers. Any class but the
  // radio's gives null, as if no such window were open.
  HWND findWindow(const char* windowClass) override {
    return std::string_view(windowClass) == "ZEL_RADIO" ? radio : nullptr;
  }
  bool windowExists(HWND window) override { return window == radio; }
  DWORD windowProcess(HWND) override { return 4; }
  std::string foregroundClass() override { return "ZEL_RADIO"; }
  void postMessage(HWND, UINT, WPARAM, LPARAM) override { ++posted; }
  void bringToForeground(HWND) override {}
  bool findOsdWindow() override { return true; }
  void showOsd(int, int) override { ++osd; }
  void closeOsd(int) override { ++osd; }
  std::optional<std::vector<std::string>> runningProcesses() override {
    return std::vector<std::string>{"ZelTuner.exe"};
  }
  bool startProcess(const std::string&) override { return true; }
  std::unique_ptr<LinkWriter> openWriter(const char*) override { return std::make_unique<Writer>(forwarded); }
  void writeFrame(const uint8_t*, int) override { ++commands; }
  void clearFrameRing() override {}
  void notify(const char*) override {}
  void debug(const char*) override {}

  // A made-up handle that is only compared and passed on here; no real window stands behind it.
  HWND radio = reinterpret_cast<HWND>(0x44);
  size_t forwarded = 0, posted = 0, osd = 0, commands = 0;
};

void BM_CutRingDispatchForward(benchmark::State& state) {
  // Order matters: each later object is built from earlier ones. As env comes first it is
  // destroyed last, after the registry and the writers that refer to its counter.
  CountingEnvironment env;
  CommandSender commands{env};
  AppRegistry registry{env, commands};
  AppControl control{env, registry, commands};
  Dispatcher dispatcher{env, registry, control};
  FrameRing ring;
  FrameSplitter splitter;
  // Done once before the loop, so the cost of registering the radio stays out of the timing.
  registry.onRegister(4, env.radio, 4);
  dispatcher.enableOsd();

  // A radio's typical traffic: tuner status, audio status, service name, a key.
  std::vector<uint8_t> stream;
  for (const auto& f :
       {ReceivedFrame(1, 0, std::vector<uint8_t>(14, 0)), ReceivedFrame(0, 1, {0x80, 20, 0, 0, 5, 5, 25, 20, 0}),
        ReceivedFrame(1, 2, {0, 0, 'R', 'A', 'D', 'I', 'O', ' ', ' ', ' '}), ReceivedFrame(2, 0, {0x27})})
    stream.insert(stream.end(), f.begin(), f.end());

  size_t frames = 0;
  for (auto _ : state) {
    // The stream is fed in pieces of at most MAX_FRAME bytes, the last one shorter. A piece can
    // end in the middle of a frame, so next() runs until it returns 0 and the rest of that frame
    // comes with a later append.
    for (size_t at = 0; at < stream.size(); at += FrameSplitter::MAX_FRAME) {
      const int chunk = static_cast<int>(std::min<size_t>(FrameSplitter::MAX_FRAME, stream.size() - at));
      splitter.append(stream.data() + at, chunk);
      uint8_t frame[FrameSplitter::MAX_FRAME];
      while (int length = splitter.next(frame)) ring.push(frame, length);
      splitter.compact();
    }
    uint8_t popped[FrameRing::SLOT_SIZE];
    // Popping starts only after the whole stream has been cut, so the ring has to hold all four
    // frames of a pass at once. A length of 0 means it is empty.
    while (int length = ring.pop(popped)) {
      LinkMessage message{};
      // Only a true result leads to a write. The channel is looked up anew for each such message,
      // and a null channel skips the write, yet the frame still counts below.
      if (dispatcher.dispatch(popped, length, message)) {
        message.sender = 1;
        if (LinkWriter* current = registry.findChannel(registry.currentApp())) current->write(message);
      }
      ++frames;
    }
  }
  // kIsRate divides the count by the elapsed time, while "forwarded" below stays a plain total
  // over all passes.
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["forwarded"] = static_cast<double>(env.forwarded);
}
BENCHMARK(BM_CutRingDispatchForward);

// The message is built once outside the loop, so only codec.build is timed. Each pass overwrites
// the same buffer.
void BM_BuildCommandFrame(benchmark::State& state) {
  FrameCodec codec;
  LinkMessage message;
  BuildLinkMessage(&message, 2, LINK_CMD_KEY, 30);
  uint8_t frame[FRAME_BUFFER_SIZE];
  for (auto _ : state) benchmark::DoNotOptimize(codec.build(message, frame));
}
BENCHMARK(BM_BuildCommandFrame);

}  // namespace

BENCHMARK_MAIN();
