// The disc viewer's frame decoder and rules: records of any bytes, mixed with touches
// and timers, on a host that does nothing and an overlay on the test display.
//
// One viewer runs on from input to input, as the program does from frame to frame, so
// that its pictures are not loaded again for every input. State carries over: a crash
// input replayed alone starts from a fresh viewer, which is enough for most, since an
// input reaches the rules from its start (timer, touch, frames). The viewer is built
// again when it destroys itself, as the program would end, and every kInputsPerViewer
// inputs, so that no fault depends on a long history.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "disc_screen.h"
#include "fake_display.h"
#include "status_table.h"

namespace {

class NullHost : public DiscHost {
 public:
  bool WriteCommand(const LinkMessage&) override { return true; }
  HANDLE OpenVideo() override { return reinterpret_cast<HANDLE>(1); }
  void CloseVideo(HANDLE) override {}
  bool VideoControl(HANDLE, DWORD, std::span<const uint8_t>, std::span<uint8_t> out) override {
    for (uint8_t& b : out) b = 20;  // more than the page can show
    return true;
  }
  HWND FindWindowByClass(const char*) override { return nullptr; }
  HWND FindWindowByTitle(const char*) override { return nullptr; }
  void Post(HWND, UINT, WPARAM, LPARAM) override {}
  void Send(HWND, UINT, WPARAM, LPARAM) override {}
  UINT RegisteredMessage(const char*) override { return 0xC000; }
  void StartTimer(UINT, UINT) override {}
  void StopTimer(UINT) override {}
  void Redraw(bool) override {}
  void DestroyViewer() override { destroyed = true; }
  void Pause(DWORD) override {}
  void DebugLine(const std::string&) override {}
  bool StartProgram(const std::string&, const std::string&) override { return false; }

  bool destroyed = false;
};

constexpr int kInputsPerViewer = 256;

// The display, the overlay on it and the viewer, built in that order.
struct Viewer {
  overlay_test::FakeDisplay display;
  NullHost host;
  overlay::OverlayState overlay{
      nullptr,
      {[this](LPDIRECTDRAW* out) { return display.Create(out); }, [](DWORD) {}, [](const char*) {}},
      disc::DiscOverlayPictures()};
  disc::CDiscScreen screen{nullptr, host, overlay};
  int inputs = 0;

  Viewer() {
    screen.OpenVideo();
    screen.OnRegistered();
  }
};

constexpr UINT kTimers[] = {101, 103, 701, 703, 704, 705};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<Viewer> viewer;
  if (!viewer || viewer->host.destroyed || viewer->inputs == kInputsPerViewer) {
    viewer.reset();
    viewer = std::make_unique<Viewer>();
  }
  ++viewer->inputs;
  // The test display keeps every surface it ever made; only the live ones matter here.
  overlay_test::FakeDisplay& display = viewer->display;
  display.overlayRequests.clear();
  display.overlays.clear();
  display.frontOverlays.clear();
  display.updates.clear();
  disc::CDiscScreen& screen = viewer->screen;
  // Each piece: a selector byte, then a record of up to 52 bytes.
  std::span<const uint8_t> in(data, size);
  while (!in.empty()) {
    const uint8_t selector = in[0];
    in = in.subspan(1);
    if (selector < 0x20) {
      screen.OnTimer(kTimers[selector % std::size(kTimers)]);
    } else if (selector < 0x40 && in.size() >= 2) {
      screen.OnTouchDown(POINT{in[0] * 2, in[1]});
      in = in.subspan(2);
    } else {
      const size_t n = std::min<size_t>(in.size(), selector % 53);
      screen.OnFrame(in.first(n));
      in = in.subspan(n);
    }
  }
  return 0;
}
