/*
 * Moves bytes between the device and the program. open creates the event, opens the device and
 * starts a reader thread; that thread waits for the event, reads a chunk, cuts it into frames and
 * stores them in the ring, posting one message to the owner window for each stored frame. write
 * runs on the caller's thread and shares the atomic device handle with the reader. close raises
 * the stop flag and waits for the thread before it releases the handles.
 */
#include "spi_port.h"

#include "ce/errors.h"
#include "ce/file.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "ce/window.h"
#include "linkmsg/notice.h"

namespace {
constexpr int OPEN_ATTEMPTS = 4;
constexpr DWORD OPEN_PAUSE_MS = 1000;
constexpr int WRITE_ATTEMPTS = 5;
constexpr DWORD WRITE_PAUSE_MS = 3;
constexpr int READER_PRIORITY = 99;
// The reader looks at its stop flag this often while the link is quiet.
constexpr DWORD WAIT_SLICE_MS = 200;
constexpr DWORD READ_RETRY_MS = 20;
}  // namespace

SpiPort::SpiPort(HWND owner, FrameRing& ring) : m_hOwner(owner), m_ring(ring) {}

SpiPort::~SpiPort() { close(); }

HANDLE SpiPort::open(const char* device, DWORD access, DWORD shareMode, DWORD creation) {
  if (device == nullptr) {
    OutputDebugString("Invalid Parameter \r\n");
    return nullptr;
  }
  // An auto-reset event: each signal releases one wait. It is kept when a later step of open
  // fails, so the next call reuses it.
  if (m_hEvent == nullptr) m_hEvent = CreateEvent(nullptr, FALSE, FALSE, SPI_EVENT_NAME);
  if (m_hEvent == nullptr) {
    OutputDebugString(" create event fail \r\n");
    return nullptr;
  }
  HANDLE previous = m_hDevice.exchange(INVALID_HANDLE_VALUE);
  if (previous != INVALID_HANDLE_VALUE) {
    if (previous != nullptr) CloseHandle(previous);
    Sleep(OPEN_PAUSE_MS);
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  // With the pause above and three between the attempts, a device that never opens holds the
  // caller for at least four seconds.
  for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
    if (attempt > 0) Sleep(OPEN_PAUSE_MS);
    handle = CreateFile(device, access, shareMode, nullptr, creation, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    OutputDebugString("Create file fail \r\n");
    return nullptr;
  }
  // The handle and the cleared stop flag must be in place before the thread starts, since the
  // reader leaves its loop on a missing device or a set flag.
  m_hDevice = handle;
  m_stop = false;
  m_hReader = CreateThread(nullptr, 0, ReaderEntry, this, 0, nullptr);
  if (m_hReader == nullptr) {
    OutputDebugString("Create thread fail \r\n");
    return nullptr;
  }
  return handle;
}

void SpiPort::close() {
  m_stop = true;
  if (m_hReader != nullptr) {
    WaitForSingleObject(m_hReader, INFINITE);
    CloseHandle(m_hReader);
    m_hReader = nullptr;
  }
  if (m_hEvent != nullptr) {
    CloseHandle(m_hEvent);
    m_hEvent = nullptr;
  }
  // Each handle is reset once released, so the destructor can call close again after an explicit
  // close.
  HANDLE device = m_hDevice.exchange(INVALID_HANDLE_VALUE);
  if (device != nullptr && device != INVALID_HANDLE_VALUE) CloseHandle(device);
}

bool SpiPort::write(const uint8_t* frame, int length) {
  HANDLE device = m_hDevice.load();
  if (device == nullptr || device == INVALID_HANDLE_VALUE || length <= 0) return false;
  for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
    // The pause also precedes the first attempt, which keeps successive writes at least 3 ms
    // apart.
    Sleep(WRITE_PAUSE_MS);
    DWORD written = 0;
    if (WriteFile(device, frame, static_cast<DWORD>(length), &written, nullptr) && written > 0) return true;
  }
  return false;
}

DWORD SpiPort::ReaderEntry(LPVOID port) {
  if (port == nullptr) {
    OutputDebugString("ReadThreadProc Invalid parameter \r\n");
    return 0;
  }
  return static_cast<SpiPort*>(port)->readLoop();
}

DWORD SpiPort::readLoop() {
  // A reader at a lower priority still reads every byte; stopping would lose the link.
  if (!CeSetThreadPriority(GetCurrentThread(), READER_PRIORITY))
    CeDebugPrintf(" ReadThreadProc : Unable to raise priority of read thread!! (reading at %d)\r\n",
                  CeGetThreadPriority(GetCurrentThread()));
  uint8_t buffer[FrameSplitter::MAX_FRAME];
  while (!m_stop) {
    const DWORD woke = WaitForSingleObject(m_hEvent, WAIT_SLICE_MS);
    // A timeout leads back to the test of the stop flag, so close need not signal the event to end
    // a quiet reader.
    if (woke == WAIT_TIMEOUT) continue;
    if (woke != WAIT_OBJECT_0) {
      Sleep(READ_RETRY_MS);
      continue;
    }
    HANDLE device = m_hDevice.load();
    if (device == nullptr || device == INVALID_HANDLE_VALUE) break;
    DWORD read = 0;
    if (!ReadFile(device, buffer, sizeof(buffer), &read, nullptr)) {
      // An invalid handle cannot recover and ends the thread; other read errors are retried after
      // 20 ms.
      if (GetLastError() == ERROR_INVALID_HANDLE) break;
      Sleep(READ_RETRY_MS);
      continue;
    }
    if (read > 0) frameStep(buffer, static_cast<int>(read));
  }
  return 0;
}

void SpiPort::frameStep(const uint8_t* bytes, int count) {
  // The read buffer holds 50 bytes, exactly the splitter's chunk limit, so a full read is
  // accepted.
  m_splitter.append(bytes, count);
  uint8_t frame[FrameSplitter::MAX_FRAME];
  // One read can complete several frames or none. The unfinished tail stays in the splitter until
  // the next read.
  while (int length = m_splitter.next(frame)) {
    switch (m_ring.push(frame, length)) {
      case FrameRing::Push::STORED:
        // Posted after the push, so the window thread finds the frame in the ring.
        PostMessage(m_hOwner, UM_SPIFRAME, 0, 0);
        break;
      case FrameRing::Push::FULL:
        // The reader never waits for the box: frames keep arriving meanwhile.
        CeDebugPrintf("[LINKHUB] queue is full, frame dropped (%zu dropped)\r\n", m_ring.droppedWhenFull());
        ShowNotice(m_hOwner, "queue is full");
        break;
      case FrameRing::Push::REFUSED:
        break;
    }
  }
  m_splitter.compact();
}
