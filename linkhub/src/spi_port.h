// The microcontroller link on "SPI0:": its reader thread cuts frames into the ring and
// posts one UM_SPIFRAME per frame; commands are written from the window thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "ce/types.h"
#include "frame_ring.h"
#include "frame_splitter.h"

constexpr UINT UM_SPIFRAME = 0x8002;
inline constexpr const char* SPI_DEVICE_NAME = "SPI0:";
inline constexpr const char* SPI_EVENT_NAME = "MY_SPI_EVENT";

class SpiPort {
 public:
  SpiPort(HWND owner, FrameRing& ring);
  SpiPort(const SpiPort&) = delete;
  SpiPort& operator=(const SpiPort&) = delete;
  ~SpiPort();

  // Returns the device handle, or null; the failure is on the debug output.
  HANDLE open(const char* device, DWORD access, DWORD shareMode, DWORD creation);
  // Stops and joins the reader before the event and the device are closed.
  void close();
  // Up to five attempts, each after a 3 ms pause, until the device took bytes.
  bool write(const uint8_t* frame, int length);

 private:
  static DWORD ReaderEntry(LPVOID port);
  DWORD readLoop();
  void frameStep(const uint8_t* bytes, int count);

  HWND m_hOwner;
  FrameRing& m_ring;
  FrameSplitter m_splitter{FrameSplitter::MAX_FRAME};
  // Null until the first open, which therefore also waits a second first.
  std::atomic<HANDLE> m_hDevice{nullptr};
  HANDLE m_hEvent = nullptr;
  HANDLE m_hReader = nullptr;
  std::atomic<bool> m_stop{false};
};
