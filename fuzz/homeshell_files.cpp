// The home shell's small state files as it finds them at start-up: last.dat,
// TimeSystem.bin and the identification it saves as SerialNum.bin, any bytes and any
// length. The shell reads them, restores what they name, and what it writes back
// must read back as what it meant.
#include <cstdint>
#include <cstdlib>

#include "fake_host.h"
#include "shell_constants.h"
#include "system_report.h"

namespace {

// The input cut at its first two 0xFF bytes: last.dat, TimeSystem.bin, the identification.
std::vector<uint8_t> piece(const uint8_t*& data, const uint8_t* end) {
  const uint8_t* stop = std::find(data, end, uint8_t{0xFF});
  std::vector<uint8_t> bytes(data, stop);
  data = stop == end ? end : stop + 1;
  return bytes;
}

bool validUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  FakeHost host;
  host.files[LAST_APP_FILE] = piece(at, end);
  host.files[TIME_SYSTEM_FILE] = piece(at, end);
  const std::vector<uint8_t> identBytes(at, end);
  host.programs = {"\\ResidentFlash\\App\\LinkHub.exe", "\\ResidentFlash\\IGO\\RouteStart.exe"};

  CHomeShell shell(host);
  shell.OnLinkRegistered();
  const int32_t hourMode = shell.m_dateTime.m_b24Hour;
  if (hourMode != 0 && hourMode != 1) abort();
  if (HourModeFromFile(EncodeHourMode(hourMode)) != hourMode) abort();
  shell.PollApplications();

  const int32_t code = DecodeLastApp(host.files[LAST_APP_FILE]);
  if (DecodeLastApp(EncodeLastApp(code)) != code) abort();

  std::array<uint8_t, IDENT_SIZE> ident{};
  std::copy_n(identBytes.begin(), std::min(identBytes.size(), IDENT_SIZE), ident.begin());
  shell.OnLinkRecord(LinkFrame(1, 3, std::vector<uint8_t>(ident.begin(), ident.end())));
  shell.WriteIdentFile();
  const std::string text = IdentText(ident);
  if (text.size() > IDENT_SIZE) abort();
  // One UTF-16LE unit per byte of the text, a blank and a line feed.
  const auto& serial = host.files[SERIAL_FILE];
  if (serial.size() != 2 * (text.size() + 2)) abort();
  for (size_t i = 0; i < text.size(); ++i)
    if (serial[2 * i] != static_cast<uint8_t>(text[i]) || serial[2 * i + 1] != 0) abort();
  const std::string shown = SerialText(ident);
  if (!validUtf8(shown)) abort();
  return 0;
}
