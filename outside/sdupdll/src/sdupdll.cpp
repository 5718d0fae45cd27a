#include "sdupdll.h"

#include <memory>
#include <vector>

#include "package/card_package.h"
#include "package/os_image.h"

namespace {

constexpr const char* kImagePath = "\\Storage Card\\__osup__\\NK.img";
constexpr DWORD kImageVersionControl = 0x40074;
constexpr DWORD kInstallImageControl = 0x40078;
constexpr DWORD kPiece = 64 * 1024;
// The unit's flash takes images at about this rate; the updater keeps to it.
constexpr DWORD kFlashBytesPerSecond = 256 * 1024;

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

bool runningVersion(uint16_t& version) {
  File spi(openSpi());
  BYTE out[4] = {};
  DWORD returned = 0;
  if (!DeviceIoControl(spi.h, kImageVersionControl, nullptr, 0, out, sizeof out, &returned, nullptr)) return false;
  version = static_cast<uint16_t>(out[0] << 8 | out[1]);
  return true;
}

bool install(uint16_t version) {
  File spi(openSpi());
  BYTE in[2] = {static_cast<BYTE>(version >> 8), static_cast<BYTE>(version & 0xFF)};
  return DeviceIoControl(spi.h, kInstallImageControl, in, sizeof in, nullptr, 0, nullptr, nullptr) != FALSE;
}

// Reads the payload once through the verifier; `paced` keeps to the flash's rate, as
// the write of the image does.
bool readPayload(const package::OsImageHeader& header, const package::PublicKey& key, bool paced) {
  File image(CreateFile(kImagePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (image.h == INVALID_HANDLE_VALUE || SetFilePointer(image.h, static_cast<LONG>(package::kOsImageHeaderSize),
                                                        nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return false;
  package::OsImageVerifier verifier(header);
  std::vector<uint8_t> buffer(kPiece);
  DWORD start = GetTickCount();
  uint64_t done = 0;
  while (true) {
    DWORD got = 0;
    if (!ReadFile(image.h, buffer.data(), kPiece, &got, nullptr)) return false;
    if (got == 0) break;
    verifier.update(buffer.data(), got);
    done += got;
    if (done > header.payloadSize) return false;
    if (paced) {
      DWORD due = static_cast<DWORD>(done * 1000 / kFlashBytesPerSecond);
      DWORD spent = GetTickCount() - start;
      if (due > spent) Sleep(due - spent);
    }
  }
  return verifier.verify(key);
}

WPARAM update() {
  std::string why;
  auto key = package::LoadUpdateKey(&why);
  if (!key) {
    CeDebugPrintf("sdupdll: %s\n", why.c_str());
    return OSUP_ERROR;
  }
  File image(CreateFile(kImagePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  uint8_t bytes[package::kOsImageHeaderSize];
  DWORD got = 0;
  if (image.h == INVALID_HANDLE_VALUE || !ReadFile(image.h, bytes, sizeof bytes, &got, nullptr)) {
    CeDebugPrintf("sdupdll: cannot read %s\n", kImagePath);
    return OSUP_ERROR;
  }
  auto header = package::parseOsImageHeader(bytes, got);
  if (!header || !readPayload(*header, *key, false)) {
    CeDebugPrintf("sdupdll: %s is not a signed image\n", kImagePath);
    return OSUP_ERROR;
  }
  uint16_t running = 0;
  if (!runningVersion(running)) {
    CeDebugPrintf("sdupdll: the running image version cannot be read\n");
    return OSUP_ERROR;
  }
  CeDebugPrintf("sdupdll: image %02d.%02d, running %02d.%02d\n", header->major, header->minor, running >> 8,
                running & 0xFF);
  if (header->version() <= running) return OSUP_CURRENT;
  // Read again as it is written: the card may have changed since the check.
  if (!readPayload(*header, *key, true) || !install(header->version())) {
    CeDebugPrintf("sdupdll: the image could not be installed\n");
    return OSUP_ERROR;
  }
  return OSUP_INSTALLED;
}

}  // namespace

int start_sdcard_update(HWND window) {
  PostMessage(window, UM_OSUPDATE, OSUP_STARTED, 0);
  WPARAM result = update();
  PostMessage(window, UM_OSUPDATE, result, 0);
  return static_cast<int>(result);
}
