// Records what the radio does to the world, and plays the windows and files it sees.
#pragma once
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "radio.h"

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Answers come from fields a test sets beforehand; calls are recorded in the others. Nothing
// happens by itself: a timer fires only when the test calls OnTimer, and DestroySelf and
// EndProcess return to the caller.
class FakeRadioHost : public RadioHost {
 public:
  bool WriteCommand(const LinkMessage& record) override {
    commands.push_back(record);
    return true;
  }
  // Counts down the failures: with 2 the calls see 2, 1, 0, so the third succeeds. Left at 0, the
  // queue opens at once.
  bool OpenCommandQueue() override { return commandOpenFailures-- <= 0; }
  bool OpenOwnQueue() override { return ownOpenFailures-- <= 0; }
  void CloseCommandQueue() override { commandQueueClosed = true; }
  void RegisterRadio() override { ++registrations; }
  void UnregisterRadio(bool handBackHome) override { unregistrations.push_back(handBackHome); }
  // Counts down successes instead: with 3 it is true three times, then false.
  bool ReaderAlive() override { return readerAliveChecks-- > 0; }
  HWND FindWindowByClass(const char* windowClass) override { return find(classes, windowClass); }
  HWND FindWindowByTitle(const char* title) override { return find(titles, title); }
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    posts.push_back({window, message, wParam, lParam});
  }
  void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    sends.push_back({window, message, wParam, lParam});
  }
  // The same number for whatever name is asked, so a test can compare posts with kHomeMessage.
  UINT RegisterMessage(const char*) override { return kHomeMessage; }
  void PostKeyToSelf(int code) override { keys.push_back(code); }
  void DestroySelf() override { ++destroys; }
  void EndProcess(int exitCode) override { endCode = exitCode; }
  void StartTimer(UINT id, UINT periodMs) override {
    // timers holds what runs now with its period; timerStarts also counts restarts and does not go
    // down on a stop.
    timers[id] = periodMs;
    ++timerStarts[id];
  }
  void StopTimer(UINT id) override { timers.erase(id); }
  void Invalidate() override { ++invalidations; }
  void Pause(DWORD ms) override { pauses.push_back(ms); }
  void DebugLine(const std::string& line) override { debug.push_back(line); }
  void StartProgram(const std::string& cePath) override { started.push_back(cePath); }
  // A missing file gives nullopt, an empty one an empty vector; longer content is cut to maxBytes.
  std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& cePath, size_t maxBytes) override {
    auto it = files.find(cePath);
    if (it == files.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.begin() + std::min(maxBytes, it->second.size()));
  }
  SYSTEMTIME LocalTime() override { return now; }
  bool SetClock(const SYSTEMTIME& time) override {
    clockSet.push_back(time);
    return true;
  }

  // Commands of one family with their value and first data byte.
  struct Sent {
    int32_t command;
    int32_t value;
    int data;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    // -1 stands for no data, to be told from a data byte of 0.
    for (const auto& c : commands) out.push_back({c.command, c.value, c.length > 0 ? c.data[0] : -1});
    return out;
  }
  // Timers, sends, started programs and destroys survive, so those run on over the whole test.
  void clear() {
    commands.clear();
    posts.clear();
    debug.clear();
    invalidations = 0;
  }

  static constexpr UINT kHomeMessage = 0xC123;
  std::vector<LinkMessage> commands;
  int commandOpenFailures = 0;
  int ownOpenFailures = 0;
  bool commandQueueClosed = false;
  int registrations = 0;
  std::vector<bool> unregistrations;
  int readerAliveChecks = 0;
  std::map<std::string, HWND> classes, titles;
  std::vector<PostedMessage> posts, sends;
  std::vector<int> keys;
  int destroys = 0;
  std::optional<int> endCode;
  std::map<UINT, UINT> timers;
  std::map<UINT, int> timerStarts;
  int invalidations = 0;
  std::vector<DWORD> pauses;
  std::vector<std::string> debug;
  std::vector<std::string> started;
  std::map<std::string, std::vector<uint8_t>> files;
  // The third field is the day of the week: 5 is Friday, the day is 18 and the time 09:05.
  SYSTEMTIME now{2026, 12, 5, 18, 9, 5, 0, 0};
  std::vector<SYSTEMTIME> clockSet;

 private:
  static HWND find(const std::map<std::string, HWND>& windows, const char* key) {
    auto it = windows.find(key);
    return it == windows.end() ? nullptr : it->second;
  }
};

// Frames as the link manager forwards them: type 0x17, length, group, sub-type, data,
// checksum.
inline LinkMessage ForwardedFrame(int group, int sub, std::vector<uint8_t> data) {
  // The length counts the four header bytes and the checksum: two data bytes give 7.
  std::vector<uint8_t> frame{0x17, static_cast<uint8_t>(data.size() + 5), static_cast<uint8_t>(group),
                             static_cast<uint8_t>(sub)};
  frame.insert(frame.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : frame) sum += b;
  // Only the low eight bits are kept. 17 07 00 01 80 14 adds up to B3.
  frame.push_back(static_cast<uint8_t>(sum));
  LinkMessage record{};
  record.sender = 1;
  std::copy(frame.begin(), frame.end(), record.data);
  // The record's length is the fixed frame size; the frame's own length is in byte 1, and the data
  // after it is zero.
  record.length = LINK_FRAME_LENGTH;
  return record;
}

// A tuner status: data bytes 0..11 are frame bytes 4..15.
struct StatusBytes {
  std::array<uint8_t, 12> d{};
  // Takes the frame's own byte number, 4..15; others fall outside the array. Returns itself so
  // that calls can be chained.
  StatusBytes& set(int frameByte, uint8_t value) {
    d[static_cast<size_t>(frameByte - 4)] = value;
    return *this;
  }
  // Band in the high half, preset in the low: band(2, 3) gives 0x23.
  StatusBytes& band(int b, int preset = 0) { return set(8, static_cast<uint8_t>(b << 4 | preset)); }
  LinkMessage frame() const { return ForwardedFrame(1, 0, {d.begin(), d.end()}); }
};

// Data byte n is frame byte n + 4, so rdsBits lands in byte 12, where takePresetListRds reads it.
// In the frame the half steps come before the RDS bits, the reverse of the parameters.
inline LinkMessage PresetListFrame(int band, std::array<uint8_t, 6> channels, uint8_t rdsBits = 0,
                                   uint8_t halfSteps = 0) {
  std::vector<uint8_t> d(12, 0);
  d[0] = static_cast<uint8_t>(band);
  for (int i = 0; i < 6; ++i) d[static_cast<size_t>(1 + i)] = channels[static_cast<size_t>(i)];
  d[7] = halfSteps;
  d[8] = rdsBits;
  return ForwardedFrame(1, 1, d);
}

// Names are cut at eight characters; shorter ones are followed by zeros, where StationText stops.
inline LinkMessage ServiceNameFrame(int band, int slot, const std::string& name) {
  std::vector<uint8_t> d(10, 0);
  d[0] = static_cast<uint8_t>(band);
  d[1] = static_cast<uint8_t>(slot);
  for (size_t i = 0; i < name.size() && i < 8; ++i) d[2 + i] = static_cast<uint8_t>(name[i]);
  return ForwardedFrame(1, 2, d);
}
