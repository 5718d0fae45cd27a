// Everything the link manager's logic does to the rest of the system. The program
// implements it on the runtime; the tests record it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"
#include "linkmsg/link_message.h"

// The write end of an application's queue.
class LinkWriter {
 public:
  virtual ~LinkWriter() = default;
  virtual bool write(const LinkMessage& message) = 0;
  // Read ahead of every ordinary record.
  virtual bool writeAlert(const LinkMessage& message) = 0;
};

class HubEnvironment {
 public:
  virtual ~HubEnvironment() = default;

  virtual HWND findWindow(const char* windowClass) = 0;
  virtual bool windowExists(HWND window) = 0;
  virtual DWORD windowProcess(HWND window) = 0;
  virtual std::string foregroundClass() = 0;
  virtual void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Posts to the window of this class; false when there is none.
  virtual bool postToClass(const char* windowClass, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = findWindow(windowClass);
    if (window != nullptr) postMessage(window, message, wParam, lParam);
    return window != nullptr;
  }
  virtual void bringToForeground(HWND window) = 0;

  // The on-screen display window, looked up anew at the start of every dispatch.
  virtual bool findOsdWindow() = 0;
  virtual void showOsd(int item, int value) = 0;
  virtual void closeOsd(int item) = 0;

  // Executable names of the running processes; none when the snapshot failed.
  virtual std::optional<std::vector<std::string>> runningProcesses() = 0;
  virtual bool startProcess(const std::string& path) = 0;

  // Null when the queue cannot be opened.
  virtual std::unique_ptr<LinkWriter> openWriter(const char* queueName) = 0;
  virtual void writeFrame(const uint8_t* frame, int length) = 0;
  virtual void clearFrameRing() = 0;

  // A box that must not hold up the caller.
  virtual void notify(const char* text) = 0;
  virtual void debug(const char* line) = 0;
};
