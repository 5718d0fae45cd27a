// A recording HubEnvironment: windows by class, processes by name, queues in memory.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/window.h"
#include "hub_environment.h"
#include "linkmsg/osd_items.h"

// One write to a queue. Both FakeWriter methods store the same fields, so the alert flag is the
// sole trace of which was called.
struct WrittenRecord {
  std::string queue;
  LinkMessage message;
  bool alert;
};

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct OsdRequest {
  bool show;
  int item;
  int value;
  bool operator==(const OsdRequest&) const = default;
};

inline OsdRequest Show(int item, int value = 0) { return {true, item, value}; }
inline OsdRequest Close(int item) { return {false, item, 0}; }

class FakeEnvironment : public HubEnvironment {
 public:
  struct Window {
    std::string windowClass;
    DWORD process;
  };

  // Live windows plus removals make the handle, so a removed window's number is not handed out
  // again: after 0x1000 and 0x1001 are added and one is removed, the next is 0x1000 + 1 + 1 =
  // 0x1002.
  HWND addWindow(const std::string& windowClass, DWORD process = 100) {
    HWND handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + m_windows.size() + m_closed));
    m_windows[handle] = {windowClass, process};
    return handle;
  }
  void removeWindow(HWND window) {
    m_windows.erase(window);
    // Without this count the next window would take the handle of the last live one and overwrite
    // its map entry.
    ++m_closed;
  }
  void setForeground(const std::string& windowClass) { foreground = windowClass; }

  // The map is ordered by handle and handles grow, so among windows of one class the oldest is
  // returned.
  HWND findWindow(const char* windowClass) override {
    for (auto& [handle, window] : m_windows)
      if (window.windowClass == windowClass) return handle;
    return nullptr;
  }
  bool windowExists(HWND window) override { return m_windows.count(window) != 0; }
  // The existence check must come first, since operator[] on an unknown handle would insert an
  // entry and make windowExists true from then on.
  DWORD windowProcess(HWND window) override { return windowExists(window) ? m_windows[window].process : 0; }
  std::string foregroundClass() override { return foreground; }
  void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    posted.push_back({window, message, wParam, lParam});
  }
  void bringToForeground(HWND window) override { raised.push_back(window); }

  bool findOsdWindow() override { return osdWindow; }
  void showOsd(int item, int value) override { osd.push_back(Show(item, value)); }
  void closeOsd(int item) override { osd.push_back(Close(item)); }

  // A failed snapshot gives nullopt, which callers can tell apart from an empty process list.
  std::optional<std::vector<std::string>> runningProcesses() override {
    if (snapshotFails) return std::nullopt;
    return processes;
  }
  // The path is recorded even when startSucceeds is false, so failed attempts can be counted too.
  bool startProcess(const std::string& path) override {
    started.push_back(path);
    return startSucceeds;
  }

  std::unique_ptr<LinkWriter> openWriter(const char* queueName) override;
  // Copies the bytes, so the caller may reuse its buffer for the next frame.
  void writeFrame(const uint8_t* frame, int length) override { frames.emplace_back(frame, frame + length); }
  void clearFrameRing() override { ++ringClears; }
  void notify(const char* text) override { notices.emplace_back(text); }
  void debug(const char* line) override { debugLines.emplace_back(line); }

  std::vector<LinkMessage> recordsOf(const std::string& queue) const {
    std::vector<LinkMessage> result;
    for (const WrittenRecord& r : written)
      if (r.queue == queue) result.push_back(r.message);
    return result;
  }
  std::vector<PostedMessage> postedTo(HWND window) const {
    std::vector<PostedMessage> result;
    for (const PostedMessage& p : posted)
      if (p.window == window) result.push_back(p);
    return result;
  }

  std::string foreground;
  bool osdWindow = true;
  bool snapshotFails = false;
  bool startSucceeds = true;
  std::vector<std::string> processes;
  std::vector<std::string> started;
  std::vector<PostedMessage> posted;
  std::vector<HWND> raised;
  std::vector<OsdRequest> osd;
  std::vector<std::vector<uint8_t>> frames;
  // Shared by the writers of all queues, so it keeps the order of writes across queues; recordsOf
  // filters out one queue but drops the alert flag.
  std::vector<WrittenRecord> written;
  std::vector<std::string> openedQueues;
  std::vector<std::string> closedQueues;
  std::vector<std::string> failingQueues;
  std::vector<std::string> notices;
  std::vector<std::string> debugLines;
  int ringClears = 0;

 private:
  std::map<HWND, Window> m_windows;
  size_t m_closed = 0;
};

// Keeps no records of its own: writes and its own destruction are logged in the environment, which
// it holds by reference and which must therefore outlive it.
class FakeWriter : public LinkWriter {
 public:
  FakeWriter(FakeEnvironment& env, std::string queue) : m_env(env), m_queue(std::move(queue)) {}
  ~FakeWriter() override { m_env.closedQueues.push_back(m_queue); }
  bool write(const LinkMessage& message) override {
    m_env.written.push_back({m_queue, message, false});
    return true;
  }
  bool writeAlert(const LinkMessage& message) override {
    m_env.written.push_back({m_queue, message, true});
    return true;
  }

 private:
  FakeEnvironment& m_env;
  std::string m_queue;
};

// Defined here because make_unique needs the complete FakeWriter. A queue listed in failingQueues
// yields null and is left out of openedQueues.
inline std::unique_ptr<LinkWriter> FakeEnvironment::openWriter(const char* queueName) {
  for (const std::string& failing : failingQueues)
    if (failing == queueName) return nullptr;
  openedQueues.emplace_back(queueName);
  return std::make_unique<FakeWriter>(*this, queueName);
}

// Takes ints so that tests can list values without narrowing errors; each is cut to its low 8
// bits.
inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> result;
  for (int v : values) result.push_back(static_cast<uint8_t>(v));
  return result;
}
