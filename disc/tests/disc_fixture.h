// The disc viewer's logic with a recording host, a video input that keeps five
// picture values as the driver does, and the overlay on the fake display controller
// with ZelDisc's own pictures.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "disc_screen.h"
#include "fake_display.h"
#include "status_table.h"
#include "video_controls.h"

namespace disc_test {

// One control call that reached an open handle. The input bytes are copied, because the caller's
// span may be gone when a test looks at them.
struct VideoCall {
  HANDLE handle;
  DWORD code;
  std::vector<uint8_t> in;
};

// Shared by Post and Send, which keep separate lists so that a test can tell which of the two was
// used.
struct Message {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Made-up handles that are only compared; they differ so that a test can see which window a
// message went to.
inline HWND const kShellWindow = reinterpret_cast<HWND>(0x10);
inline HWND const kOsdWindow = reinterpret_cast<HWND>(0x20);
inline HWND const kNaviWindow = reinterpret_cast<HWND>(0x30);
inline constexpr UINT kGotoHomeMessage = 0xC123;

// Stands in for the system around the viewer. Calls are written to public members that tests read,
// and the flags such as videoPresent, navigation or programsStart choose what the viewer finds.
// Nothing happens by itself: timers are only noted, and a test fires them through OnTimer.
class FakeHost : public DiscHost {
 public:
  bool WriteCommand(const LinkMessage& record) override {
    commands.push_back(record);
    return true;
  }
  HANDLE OpenVideo() override {
    if (!videoPresent) return INVALID_HANDLE_VALUE;
    // Numbers the handles 1, 2, 3 and so on, so a reopened video differs from the first one and
    // neither null nor INVALID_HANDLE_VALUE comes up.
    HANDLE h = reinterpret_cast<HANDLE>(++opened);
    openHandles.insert(h);
    return h;
  }
  // From here on VideoControl refuses the handle.
  void CloseVideo(HANDLE video) override { openHandles.erase(video); }
  bool VideoControl(HANDLE video, DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) override;

  HWND FindWindowByClass(const char* windowClass) override {
    std::string c = windowClass;
    if (c == "ZEV_OZUZMENU" && shell) return kShellWindow;
    if (c == "CRIDEVU" && osd) return kOsdWindow;
    return nullptr;
  }
  HWND FindWindowByTitle(const char* title) override {
    return std::string(title) == "iGO 2006" && navigation ? kNaviWindow : nullptr;
  }
  void Post(HWND w, UINT m, WPARAM wp, LPARAM lp) override { posted.push_back({w, m, wp, lp}); }
  void Send(HWND w, UINT m, WPARAM wp, LPARAM lp) override { sent.push_back({w, m, wp, lp}); }
  UINT RegisteredMessage(const char*) override { return kGotoHomeMessage; }
  // Starting a timer that runs replaces its period, so the map holds one entry for each id.
  void StartTimer(UINT id, UINT periodMs) override { timers[id] = periodMs; }
  void StopTimer(UINT id) override { timers.erase(id); }
  // The conditional picks the counter itself, so redraws with and without erasing are counted
  // apart.
  void Redraw(bool erase) override { ++(erase ? erasedRedraws : redraws); }
  void DestroyViewer() override { destroyed = true; }
  // Returns at once, which keeps the viewer's waits out of the test time.
  void Pause(DWORD) override {}
  void DebugLine(const std::string& line) override { debug.push_back(line); }
  bool StartProgram(const std::string& cePath, const std::string& commandLine) override {
    // Noted even when the start is made to fail.
    started.push_back(cePath + "|" + commandLine);
    return programsStart;
  }

  // Uses count because reading timers[id] would add a missing timer with period 0.
  bool running(UINT id) const { return timers.count(id) != 0; }
  // Command words sent, with their values.
  std::vector<std::pair<int32_t, int32_t>> commandWords() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const LinkMessage& m : commands) out.emplace_back(m.command, m.value);
    return out;
  }
  bool sentCommand(int32_t command, int32_t value = 0) const {
    for (const LinkMessage& m : commands)
      if (m.command == command && m.value == value) return true;
    return false;
  }
  std::vector<DWORD> videoCodes() const {
    std::vector<DWORD> out;
    for (const VideoCall& c : videoCalls) out.push_back(c.code);
    return out;
  }

  bool videoPresent = true;
  bool shell = true;
  bool osd = true;
  bool navigation = false;
  bool programsStart = true;
  std::array<uint8_t, 5> values{7, 7, 7, 7, 7};  // brightness .. saturation
  // What VIDEO_RESET_VALUES copies into values. A test can set it apart from values to tell a real
  // reset from values that merely stayed the same.
  std::array<uint8_t, 5> resetTo{7, 7, 7, 7, 7};
  std::vector<LinkMessage> commands;
  std::vector<VideoCall> videoCalls;
  std::set<HANDLE> openHandles;
  uintptr_t opened = 0;
  std::vector<Message> posted;
  std::vector<Message> sent;
  std::map<UINT, UINT> timers;
  int redraws = 0;
  int erasedRedraws = 0;
  bool destroyed = false;
  std::vector<std::string> debug;
  std::vector<std::string> started;
};

// A received frame as the record carries it: type, length, group, sub-type, data,
// checksum, end byte.
std::vector<uint8_t> Frame(uint8_t group, uint8_t sub, std::vector<uint8_t> data);

// A tuner status with bytes set by their numbers in the frame (4 .. 17); medium 1
// is present unless cleared.
class TunerStatus {
 public:
  TunerStatus() { set(10, 0x08); }
  // Adds bits and leaves the others, so calls on the same byte build up. Byte 4 is m_data[0] and
  // byte 17 is m_data[13]; numbers outside 4..17 miss the array.
  TunerStatus& set(int byte, uint8_t bits) {
    m_data[static_cast<size_t>(byte - 4)] |= bits;
    return *this;
  }
  TunerStatus& clear(int byte, uint8_t bits) {
    m_data[static_cast<size_t>(byte - 4)] &= static_cast<uint8_t>(~bits);
    return *this;
  }
  // Replaces the whole byte, for fields that hold a number, such as the tilt in byte 16.
  TunerStatus& value(int byte, uint8_t v) {
    m_data[static_cast<size_t>(byte - 4)] = v;
    return *this;
  }
  // Frame puts four bytes in front of the data, which is why the byte numbers start at 4 and match
  // the index in the received frame.
  std::vector<uint8_t> frame() const { return Frame(1, 0, {m_data.begin(), m_data.end()}); }

 private:
  std::array<uint8_t, 14> m_data{};
};

std::vector<uint8_t> AudioStatus(uint8_t preset, uint8_t volume, uint8_t loudness = 0);
std::vector<uint8_t> KeyFrame(uint8_t code);
std::vector<uint8_t> SourceReport(uint8_t mask, uint8_t medium);
std::vector<uint8_t> FirmwareFrame(const char* three);

// Connects the real screen and overlay logic to the fake host and display. A test calls start()
// for the splash or startVideo() for the running picture, then feeds frames, touches and timers
// and looks at the results.
class DiscTest : public ::testing::Test {
 protected:
  overlay::OverlayServices services() {
    // Only the creation of the display is served; the other two services do nothing.
    return {[this](LPDIRECTDRAW* out) { return display.Create(out); }, [](DWORD) {}, [](const char*) {}};
  }
  void frame(const std::vector<uint8_t>& bytes) { screen.OnFrame(bytes); }
  // Initialised and registered: the splash is up, nothing received yet.
  void start() {
    ASSERT_TRUE(screen.OpenVideo());
    screen.ReadPictureValues();
    screen.StartTimers();
    screen.OnRegistered();
  }
  // The video runs: a first status came and timer 101 fired, the grace second is over.
  void startVideo(const TunerStatus& status = TunerStatus()) {
    start();
    // The status has to come before the video timer fires, since the video starts only after a
    // first status.
    frame(status.frame());
    screen.OnTimer(disc::TIMER_VIDEO_START);
    screen.OnTimer(disc::TIMER_START_GRACE);
    // Drops what the start itself sent. Timers, redraw counts and posted or sent messages are
    // kept, so tests that check those must clear or compare them.
    host.commands.clear();
    host.videoCalls.clear();
  }
  void touch(int x, int y) { screen.OnTouchDown(POINT{x, y}); }

  // Members are built in this order and destroyed in reverse: the overlay's services use display,
  // and the screen is given host and overlay, so it has to stay last.
  FakeHost host;
  overlay_test::FakeDisplay display;
  overlay::OverlayState overlay{nullptr, services(), disc::DiscOverlayPictures()};
  disc::CDiscScreen screen{nullptr, host, overlay};
};

}  // namespace disc_test
