/*
 * Connects the update's decisions to the device and to the caller's window. start_sdcard_update
 * posts the start, lets RunOsUpdate work through a DeviceHost, then posts and returns the outcome,
 * all on the calling thread. The host reads the image through a file handle and puts version and
 * install requests to "SPI0:" as device controls. OpenImage must come before ReadImage, and it
 * also restarts the clock that Written paces by.
 */
#include "sdupdll.h"

#include "os_update.h"
#include "package/card_package.h"

namespace {

constexpr const char* kImagePath = "\\Storage Card\\__osup__\\NK.img";
constexpr DWORD kImageVersionControl = 0x40074;
constexpr DWORD kInstallImageControl = 0x40078;
// The unit's flash takes images at about this rate; the updater keeps to it.
constexpr DWORD kFlashBytesPerSecond = 256 * 1024;

// Closes its handle at the end of the scope, so an early return needs no closing of its own; a
// failed open is left alone.
struct File {
  HANDLE h;
  explicit File(HANDLE handle) : h(handle) {}
  ~File() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

HANDLE openSpi() {
  return CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    0, nullptr);
}

// The card's image, the device's key and "SPI0:".
class DeviceHost : public OsUpdateHost {
 public:
  ~DeviceHost() override { close(); }

  std::optional<package::PublicKey> UpdateKey(std::string& why) override { return package::LoadUpdateKey(&why); }
  bool OpenImage() override {
    // An update that installs opens the image twice; closing first keeps the earlier handle from
    // leaking.
    close();
    m_hImage = CreateFile(kImagePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    m_dwStart = GetTickCount();
    return m_hImage != INVALID_HANDLE_VALUE;
  }
  bool ReadImage(uint8_t* into, size_t size, size_t& got) override {
    DWORD read = 0;
    bool ok = ReadFile(m_hImage, into, static_cast<DWORD>(size), &read, nullptr) != FALSE;
    got = read;
    return ok;
  }
  bool RunningVersion(uint16_t& version) override {
    File spi(openSpi());
    BYTE out[4] = {};
    DWORD returned = 0;
    if (!DeviceIoControl(spi.h, kImageVersionControl, nullptr, 0, out, sizeof out, &returned, nullptr)) return false;
    // The high byte comes first: 1 and 5 give 0x0105, which the debug line shows as 01.05.
    version = static_cast<uint16_t>(out[0] << 8 | out[1]);
    return true;
  }
  bool Install(uint16_t version) override {
    File spi(openSpi());
    BYTE in[2] = {static_cast<BYTE>(version >> 8), static_cast<BYTE>(version & 0xFF)};
    return DeviceIoControl(spi.h, kInstallImageControl, in, sizeof in, nullptr, 0, nullptr, nullptr) != FALSE;
  }
  void Written(uint64_t bytes) override {
    // The time this many bytes should have taken since the opening: 65536 bytes are due at 250 ms,
    // so after 100 ms it sleeps for 150.
    DWORD due = static_cast<DWORD>(bytes * 1000 / kFlashBytesPerSecond);
    // Unsigned subtraction stays right when the tick count wraps round to 0.
    DWORD spent = GetTickCount() - m_dwStart;
    if (due > spent) Sleep(due - spent);
  }
  void DebugLine(const std::string& line) override { OutputDebugString(line.c_str()); }

 private:
  void close() {
    if (m_hImage != INVALID_HANDLE_VALUE) CloseHandle(m_hImage);
    m_hImage = INVALID_HANDLE_VALUE;
  }

  HANDLE m_hImage = INVALID_HANDLE_VALUE;
  DWORD m_dwStart = 0;
};

WPARAM reportOf(OsUpdateResult result) {
  switch (result) {
    case OsUpdateResult::Installed:
      return OSUP_INSTALLED;
    case OsUpdateResult::Current:
      return OSUP_CURRENT;
    case OsUpdateResult::Error:
      break;
  }
  return OSUP_ERROR;
}

}  // namespace

int start_sdcard_update(HWND window) {
  PostMessage(window, UM_OSUPDATE, OSUP_STARTED, 0);
  DeviceHost host;
  WPARAM result = reportOf(RunOsUpdate(host, kImagePath));
  PostMessage(window, UM_OSUPDATE, result, 0);
  return static_cast<int>(result);
}
