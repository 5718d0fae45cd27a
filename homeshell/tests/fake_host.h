// Records what the shell does to the world, and plays the windows and files it sees.
#pragma once
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "home_shell.h"

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Stands in for the system behind ShellHost. Calls are noted in public lists, and answers come
// from public fields that a test sets beforehand. Each list keeps its own order, but the order
// between two lists is not recorded.
class FakeHost : public ShellHost {
 public:
  bool WriteCommand(const LinkMessage& record) override {
    // Noted even when the channel is closed, so a test can see the attempt; only the result tells
    // the shell that it failed.
    commands.push_back(record);
    return channelOpen;
  }
  HWND ShellWindow() override { return shell; }
  HWND FindWindowByClass(const char* windowClass) override { return find(classes, windowClass); }
  HWND FindWindowByTitle(const char* title) override { return find(titles, title); }
  HWND ForegroundWindow() override { return foreground; }
  void BringToFront(HWND window) override {
    foreground = window;
    raised.push_back(window);
  }
  void HideWindow(HWND window) override {
    hidden.push_back(window);
    // Hiding the front window leaves no window in front; a test that needs another one there has
    // to set it.
    if (foreground == window) foreground = nullptr;
  }
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    posts.push_back({window, message, wParam, lParam});
  }
  // One entry per id: starting a running timer replaces its period, and stopping one that is not
  // running changes nothing. Time does not pass here, so a timer ticks only when a test calls
  // OnTimer.
  void StartTimer(UINT id, UINT periodMs) override { timers[id] = periodMs; }
  void StopTimer(UINT id) override { timers.erase(id); }
  void Invalidate() override { ++invalidations; }
  void CaptureTouch() override { captured = true; }
  void ReleaseTouch() override { captured = false; }
  void EndShell(int result) override { endResult = result; }
  void Pause(DWORD ms) override { pauses.push_back(ms); }
  void DebugLine(const std::string& line) override { debug.push_back(line); }
  bool ProgramExists(const std::string& cePath) override { return programs.count(cePath) > 0; }
  // Succeeds for any path, whether or not it is in programs, and the second argument is not kept.
  bool StartProgram(const std::string& cePath, const std::string&) override {
    started.push_back(cePath);
    return true;
  }
  std::optional<std::vector<uint8_t>> ReadStateFile(const std::string& cePath, size_t maxBytes) override {
    auto it = files.find(cePath);
    if (it == files.end()) return std::nullopt;
    // Gives at most maxBytes from the start of the file, as a longer file is cut and not refused.
    return std::vector<uint8_t>(it->second.begin(), it->second.begin() + std::min(maxBytes, it->second.size()));
  }
  bool ReplaceStateFile(const std::string& cePath, const std::vector<uint8_t>& content) override {
    // A failed write leaves the old content and is not counted in fileWrites.
    if (!filesWritable) return false;
    files[cePath] = content;
    ++fileWrites[cePath];
    return true;
  }
  bool BacklightControl(DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out, DWORD* returned) override {
    backlightControls.push_back({code, std::vector<uint8_t>(in.begin(), in.end())});
    // Without a value or without room for it only the read control 0x4000C fails; the other codes
    // succeed, so setting the backlight works in a test that prepares nothing.
    if (!backlightValue || out.empty()) return code != 0x4000C;
    out[0] = *backlightValue;
    if (returned) *returned = 1;
    return true;
  }
  bool SpiControl(DWORD code, std::span<uint8_t> out, DWORD* returned) override {
    spiControls.push_back(code);
    if (!spiAnswer) return false;
    // Copies no more than the buffer holds and reports that number, so a short spiAnswer plays a
    // short read.
    const size_t n = std::min(out.size(), spiAnswer->size());
    std::copy_n(spiAnswer->begin(), n, out.begin());
    if (returned) *returned = static_cast<DWORD>(n);
    return true;
  }
  bool CopyStateFile(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    // A copy needs its source and writable files. It does not count in fileWrites.
    if (it == files.end() || !filesWritable) return false;
    files[to] = it->second;
    return true;
  }
  bool DeleteStateFile(const std::string& cePath) override {
    // Noted before the lookup, so the list also has the paths of files that did not exist.
    deleted.push_back(cePath);
    return files.erase(cePath) > 0;
  }
  std::optional<std::vector<FolderEntry>> ListFolder(const std::string& ceFolder) override {
    auto it = folders.find(ceFolder);
    // An unknown folder gives nothing, whereas a folder entered with no entries gives an empty
    // list.
    if (it == folders.end()) return std::nullopt;
    return it->second;
  }
  uint64_t FlashBytesFree() override { return flashFree; }
  SystemFigures ReadSystemFigures() override {
    ++figureReads;
    return figures;
  }
  void EndNavigationEngine() override { events.push_back("end navigation"); }
  void RequestRestart() override { events.push_back("restart"); }
  std::optional<std::string> VerifiedUpdateProgram(const std::string& cardPath, std::string* why) override {
    verifiedAsked.push_back(cardPath);
    // Refusal comes with a reason when the caller wants one. Otherwise the answer is the same
    // fixed program, whatever path was asked for.
    if (!updateSigned) {
      if (why) *why = "not signed";
      return std::nullopt;
    }
    return std::string("\\ResidentFlash\\cardflash.exe");
  }
  SYSTEMTIME LocalTime() override { return clock; }
  bool SetClock(const SYSTEMTIME& time) override {
    clockSets.push_back(time);
    // The fake clock moves along, so a later LocalTime returns the time just set.
    clock = time;
    return true;
  }
  void StopVideoPicture() override { ++videoStops; }
  void CalibrateTouch() override { ++calibrations; }

  // The command words written, in order.
  std::vector<int32_t> commandWords() const {
    std::vector<int32_t> words;
    for (const LinkMessage& m : commands) words.push_back(m.command);
    return words;
  }
  bool timerRuns(UINT id) const { return timers.count(id) > 0; }

  // A made-up handle that serves only for comparison. It must be declared before foreground, which
  // is initialized from it.
  HWND shell = reinterpret_cast<HWND>(0x100);
  HWND foreground = shell;
  bool channelOpen = true;
  std::optional<uint8_t> backlightValue;          // none: the read control fails
  std::optional<std::vector<uint8_t>> spiAnswer;  // none: the control fails
  SYSTEMTIME clock{2026, 12, 5, 18, 15, 4, 33, 0};
  bool filesWritable = true;
  std::map<std::string, HWND> classes;
  std::map<std::string, HWND> titles;
  std::set<std::string> programs;
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<std::string, int> fileWrites;
  std::map<std::string, std::vector<FolderEntry>> folders;
  uint64_t flashFree = 0;
  SystemFigures figures;
  bool updateSigned = true;

  std::vector<std::string> deleted;
  std::vector<std::string> events;
  std::vector<std::string> verifiedAsked;
  int figureReads = 0;

  std::vector<LinkMessage> commands;
  std::vector<PostedMessage> posts;
  std::vector<HWND> raised;
  std::vector<HWND> hidden;
  std::map<UINT, UINT> timers;
  std::vector<DWORD> pauses;
  std::vector<std::string> debug;
  std::vector<std::string> started;
  std::vector<std::pair<DWORD, std::vector<uint8_t>>> backlightControls;
  std::vector<DWORD> spiControls;
  std::vector<SYSTEMTIME> clockSets;
  int invalidations = 0;
  bool captured = false;
  // A value that tells a shell not yet ended from one ended with result 0.
  int endResult = -100;
  int videoStops = 0;
  int calibrations = 0;

 private:
  static HWND find(const std::map<std::string, HWND>& windows, const char* name) {
    auto it = windows.find(name);
    return it == windows.end() ? nullptr : it->second;
  }
};

// A frame as the link manager forwards it: type, n, group, sub-type, data, checksum.
inline LinkMessage LinkFrame(uint8_t group, uint8_t subType, std::vector<uint8_t> data, int checksumError = 0) {
  // Zeroed first, so the bytes after the checksum are 0. The data must be short enough for the
  // frame to fit record.data, as the copy does not check.
  LinkMessage record{};
  // The second byte counts the whole frame: the data plus type, count, group, sub-type and
  // checksum. Two data bytes give 7.
  std::vector<uint8_t> bytes{0x17, static_cast<uint8_t>(data.size() + 5), group, subType};
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  // The checksum is the low byte of the sum of everything before it. For group 0, sub-type 8 and
  // data 0x80, 20 that is 23 + 7 + 0 + 8 + 128 + 20 = 186. A checksumError other than 0 spoils it
  // on purpose.
  bytes.push_back(static_cast<uint8_t>(sum + checksumError));
  std::copy(bytes.begin(), bytes.end(), record.data);
  // The length is the same for every frame, however little data it carries.
  record.length = LINK_FRAME_LENGTH;
  return record;
}

// A picture drawn: id, place, and for a partial copy its width (-1: whole).
struct Drawn {
  int id;
  int x, y;
  int width = -1;
  // The width takes part in the comparison, so a partial copy never equals a whole picture at the
  // same place.
  bool operator==(const Drawn&) const = default;
};
// Lets the test library print readable pictures when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << "{" << d.id << " at " << d.x << "," << d.y << (d.width >= 0 ? " w" + std::to_string(d.width) : "")
             << "}";
}
struct DrawnText {
  std::string text;
  RECT rect;
  int height;
  COLORREF colour;
  UINT format;
};

// Records a paint; every picture loads unless it is listed as missing.
class RecordingCanvas : public skin::Canvas {
 public:
  bool DrawPicture(int bitmapId, int x, int y) override {
    // A missing picture is not recorded, so the list holds only what really got drawn.
    if (missing.count(bitmapId)) return false;
    pictures.push_back({bitmapId, x, y});
    return true;
  }
  bool DrawPartialPicture(int bitmapId, int x, int y, int width) override {
    pictures.push_back({bitmapId, x, y, width});
    return true;
  }
  void DrawText(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format) override {
    texts.push_back({text, rect, fontHeight, colour, format});
  }
  std::set<int> missing;
  std::vector<Drawn> pictures;
  std::vector<DrawnText> texts;
};

// The test library builds a new fixture for each test, so no test sees the host, shell or canvas
// of another.
class ShellTest : public ::testing::Test {
 protected:
  // The pictures of one paint, in the order drawn.
  std::vector<Drawn> paint() {
    // Starts from an empty canvas, so pictures and texts belong to this paint alone. This also
    // empties missing: a test with missing pictures has to call shell.Paint itself.
    canvas = RecordingCanvas{};
    shell.Paint(canvas);
    return canvas.pictures;
  }
  bool painted(int id) {
    auto drawn = paint();
    return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.id == id; });
  }
  std::vector<std::string> paintedTexts() {
    paint();
    std::vector<std::string> out;
    for (const DrawnText& t : canvas.texts) out.push_back(t.text);
    return out;
  }
  void touch(int x, int y) {
    // Both halves at the same point make a tap. On a hit the action runs in the second half.
    shell.OnTouchDown(POINT{x, y});
    shell.OnTouchUp(POINT{x, y});
  }
  // Timers fire only while they run, as the window's do.
  void fire(UINT id) {
    // A failed assertion leaves only this function, so OnTimer is not called but the test goes on.
    ASSERT_TRUE(host.timerRuns(id)) << "timer " << id << " is not running";
    shell.OnTimer(id);
  }

  FakeHost host;
  // Holds on to the host given here, so host has to stay declared above it: it is then built first
  // and destroyed last.
  CHomeShell shell{host};
  RecordingCanvas canvas;
};
