// A device program for the device scenario tests: each command uses one driver of
// the board the way the suite's programs do and reports through the debug log.
//   dev_probe                       logs "booted" and stays (installed as the shell)
//   dev_probe sleep
//   dev_probe spi-read HEX CHUNK    reads SPI0: CHUNK bytes at a time until HEX was seen
//   dev_probe spi-write HEX COUNT   writes the command frame HEX COUNT times
//   dev_probe spi-version           the image version control
//   dev_probe notify NAME           waits on device-change notifications of event NAME
//   dev_probe video [B C S H SAT]   starts the video input (with these picture values),
//                                   then suspends and resumes it on "video-suspend" /
//                                   "video-resume" events, holding it open
//   dev_probe backlight LEVEL       sets the backlight level 0..10
//   dev_probe set-event NAME        sets the named event NAME
//   dev_probe sound                 plays a short WAVE image from memory
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ce/ce.h"

namespace {

constexpr DWORD kSpiVersionCode = 0x40074;
// Long enough for a loaded machine; a driver that forgets to set the event again
// leaves the reader waiting for ever, so any time-out shows the fault.
constexpr DWORD kDataWaitMs = 15000;
constexpr DWORD kNotificationWaitMs = 30000;
// Long enough for the test to change the card after "notify cleared".
constexpr DWORD kQuietWaitMs = 3000;

std::vector<std::string> words(const char* commandLine) {
  std::istringstream in(commandLine ? commandLine : "");
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string hex(const uint8_t* bytes, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    out += two;
  }
  return out;
}

std::vector<uint8_t> parseHex(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  return out;
}

HANDLE openSpi() {
  HANDLE spi = CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (spi == INVALID_HANDLE_VALUE) CeDebugPrintf("SPI0: open failed %lu", static_cast<unsigned long>(GetLastError()));
  return spi;
}

int spiRead(const std::string& marker, DWORD chunk) {
  HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, "MY_SPI_EVENT");
  HANDLE spi = openSpi();
  if (!ready || spi == INVALID_HANDLE_VALUE) return 1;
  OutputDebugString("spi reader ready");
  std::string seen;
  int waits = 0;
  DWORD largest = 0;
  std::vector<uint8_t> buffer(chunk + 16);
  while (seen.find(marker) == std::string::npos) {
    if (WaitForSingleObject(ready, kDataWaitMs) != WAIT_OBJECT_0) {
      CeDebugPrintf("spi wait timed out after %s", seen.c_str());
      return 1;
    }
    ++waits;
    DWORD got = 0;
    if (!ReadFile(spi, buffer.data(), chunk, &got, nullptr)) {
      CeDebugPrintf("spi read failed %lu", static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    largest = std::max(largest, got);
    seen += hex(buffer.data(), got);
  }
  CeDebugPrintf("spi read marker waits=%d largest=%lu", waits, static_cast<unsigned long>(largest));
  CloseHandle(spi);
  return 0;
}

int spiWrite(const std::string& frameHex, int count) {
  HANDLE spi = openSpi();
  if (spi == INVALID_HANDLE_VALUE) return 1;
  auto frame = parseHex(frameHex);
  for (int i = 0; i < count; ++i) {
    DWORD written = 0;
    if (!WriteFile(spi, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr) || written != frame.size()) {
      CeDebugPrintf("spi write %d failed %lu written=%lu", i, static_cast<unsigned long>(GetLastError()),
                    static_cast<unsigned long>(written));
      return 1;
    }
  }
  CeDebugPrintf("spi wrote %d frames of %s", count, frameHex.c_str());
  CloseHandle(spi);
  return 0;
}

int spiVersion() {
  HANDLE spi = openSpi();
  if (spi == INVALID_HANDLE_VALUE) return 1;
  uint8_t out[4] = {};
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(spi, kSpiVersionCode, nullptr, 0, out, sizeof out, &returned, nullptr);
  CeDebugPrintf("spi version ok=%d returned=%lu bytes=%s", ok, static_cast<unsigned long>(returned),
                hex(out, returned).c_str());
  CloseHandle(spi);
  return 0;
}

HANDLE openDevice(const char* name) {
  HANDLE h = CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) CeDebugPrintf("%s open failed %lu", name, static_cast<unsigned long>(GetLastError()));
  return h;
}

BOOL control(HANDLE h, DWORD code, std::vector<uint8_t> in, DWORD outSize) {
  std::vector<uint8_t> out(outSize);
  DWORD returned = 0;
  return DeviceIoControl(h, code, in.empty() ? nullptr : in.data(), static_cast<DWORD>(in.size()),
                         out.empty() ? nullptr : out.data(), outSize, &returned, nullptr);
}

int video(const std::vector<std::string>& values) {
  HANDLE cis = openDevice("CIS1:");
  if (cis == INVALID_HANDLE_VALUE) return 1;
  // brightness, contrast, sharpness, hue, saturation
  constexpr DWORD kSet[] = {0x00040144, 0x00040148, 0x0004014C, 0x00040150, 0x00040154};
  bool ok = true;
  for (size_t i = 0; i < values.size() && i < 5; ++i)
    ok = ok && control(cis, kSet[i], {static_cast<uint8_t>(std::stoi(values[i])), 0}, 2);
  ok = ok && control(cis, 0x0004016C, {1, 0}, 4);
  ok = ok && control(cis, 0x00230007, {}, 0) && control(cis, 0x00230013, {}, 0);
  HANDLE suspend = CreateEvent(nullptr, FALSE, FALSE, "video-suspend");
  HANDLE resume = CreateEvent(nullptr, FALSE, FALSE, "video-resume");
  CeDebugPrintf("video started ok=%d", ok);
  HANDLE both[2] = {suspend, resume};
  for (;;) {
    DWORD w = WaitForMultipleObjects(2, both, FALSE, INFINITE);
    BOOL done = control(cis, w == WAIT_OBJECT_0 ? 0x00040174 : 0x00040178, {}, 0);
    CeDebugPrintf("video %s ok=%d", w == WAIT_OBJECT_0 ? "suspended" : "resumed", done);
  }
}

int backlight(int level) {
  HANDLE pwm = openDevice("PWM1:");
  if (pwm == INVALID_HANDLE_VALUE) return 1;
  // The driver takes 10 - level.
  BOOL ok = control(pwm, 0x40000, {static_cast<uint8_t>(10 - level)}, 0);
  CeDebugPrintf("backlight %d ok=%d", level, ok);
  CloseHandle(pwm);
  return 0;
}

HANDLE notifyOn(const std::string& name) {
  std::string application = "\\\\.\\Notifications\\NamedEvents\\" + name;
  CE_NOTIFICATION_TRIGGER trigger{};
  trigger.dwSize = sizeof trigger;
  trigger.dwType = CNT_EVENT;
  trigger.dwEvent = NOTIFICATION_EVENT_DEVICE_CHANGE;
  trigger.lpszApplication = application.data();
  return CeSetUserNotificationEx(nullptr, &trigger, nullptr);
}

// Two changes wake the waiter; once cleared, a third does not.
int notify(const std::string& name) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, name.c_str());
  HANDLE notification = notifyOn(name);
  if (!event || !notification) {
    CeDebugPrintf("notify setup failed %lu", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  OutputDebugString("notify ready");
  for (int change = 1; change <= 2; ++change) {
    DWORD w = WaitForSingleObject(event, kNotificationWaitMs);
    CeDebugPrintf("notify change %d wait=%lu", change, static_cast<unsigned long>(w));
    if (w != WAIT_OBJECT_0) return 1;
  }
  BOOL cleared = CeClearUserNotification(notification);
  BOOL again = CeClearUserNotification(notification);
  CeDebugPrintf("notify cleared ok=%d again=%d error=%lu", cleared, again, static_cast<unsigned long>(GetLastError()));
  DWORD w = WaitForSingleObject(event, kQuietWaitMs);
  CeDebugPrintf("notify after clear wait=%lu", static_cast<unsigned long>(w));
  return 0;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  auto w = words(commandLine);
  auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  if (w.empty()) {
    OutputDebugString("booted");
    Sleep(INFINITE);
  }
  const std::string& c = w[0];
  if (c == "sleep") Sleep(INFINITE);
  if (c == "spi-read") return spiRead(arg(1), static_cast<DWORD>(std::stoul(arg(2))));
  if (c == "spi-write") return spiWrite(arg(1), std::stoi(arg(2)));
  if (c == "spi-version") return spiVersion();
  if (c == "notify") return notify(arg(1));
  if (c == "video") return video({w.begin() + 1, w.end()});
  if (c == "backlight") return backlight(std::stoi(arg(1)));
  if (c == "sound") {
    // RIFF header, a PCM format chunk (8 kHz mono 8-bit) and 8 samples of silence.
    static const uint8_t kWave[] = {'R', 'I', 'F',  'F',  44, 0,   0,   0,   'W', 'A', 'V', 'E',  'f',
                                    'm', 't', ' ',  16,   0,  0,   0,   1,   0,   1,   0,   0x40, 0x1F,
                                    0,   0,   0x40, 0x1F, 0,  0,   1,   0,   8,   0,   'd', 'a',  't',
                                    'a', 8,   0,    0,    0,  128, 128, 128, 128, 128, 128, 128,  128};
    CeDebugPrintf("sound ok=%d", PlaySound(reinterpret_cast<LPCTSTR>(kWave), nullptr, SND_MEMORY | SND_ASYNC));
    return 0;
  }
  if (c == "set-event") {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, arg(1).c_str());
    CeDebugPrintf("set %s ok=%d", arg(1).c_str(), SetEvent(e));
    return 0;
  }
  return 2;
}
