// HubEnvironment on the runtime: windows, processes, queues and the port of this board.
#pragma once
#include <map>
#include <string>

#include "frame_ring.h"
#include "hub_environment.h"
#include "spi_port.h"

class CeEnvironment : public HubEnvironment {
 public:
  explicit CeEnvironment(FrameRing& ring) : m_ring(ring) {}
  void attach(HWND hubWindow, SpiPort* port) {
    m_hub = hubWindow;
    m_port = port;
  }

  HWND findWindow(const char* windowClass) override;
  bool windowExists(HWND window) override;
  DWORD windowProcess(HWND window) override;
  std::string foregroundClass() override;
  void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool postToClass(const char* windowClass, UINT message, WPARAM wParam, LPARAM lParam) override;
  void bringToForeground(HWND window) override;
  bool findOsdWindow() override;
  void showOsd(int item, int value) override;
  void closeOsd(int item) override;
  std::optional<std::vector<std::string>> runningProcesses() override;
  bool startProcess(const std::string& path) override;
  std::unique_ptr<LinkWriter> openWriter(const char* queueName) override;
  void writeFrame(const uint8_t* frame, int length) override;
  void clearFrameRing() override { m_ring.clear(); }
  void notify(const char* text) override;
  void debug(const char* line) override;

 private:
  FrameRing& m_ring;
  HWND m_hub = nullptr;
  SpiPort* m_port = nullptr;
  HWND m_osd = nullptr;
  // Every key asks for these: each answer costs a trip to the board, and the board
  // never hands out a window handle twice, so a handle keeps its class for good.
  HWND m_lastForeground = nullptr;
  std::string m_lastForegroundClass;
  std::map<std::string, HWND> m_postedTo;
};
