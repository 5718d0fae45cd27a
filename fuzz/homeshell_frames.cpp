// Records on the home shell's channel as the link manager forwards them: arbitrary
// bytes, then the same bytes made into frames that pass the check, so that every
// decoder (source, audio, clock, tuner, identification, keys) runs. Touches, keys,
// timers and paints come between them; the shell must keep its state in range.
#include <cstdint>
#include <cstdlib>

#include "clock_frame.h"
#include "fake_host.h"
#include "shell_constants.h"

namespace {

void check(const CHomeShell& shell, const FakeHost& host) {
  if (shell.m_display.m_iBacklight < 0 || shell.m_display.m_iBacklight > 10) abort();
  for (const SYSTEMTIME& t : host.clockSets)
    if (!IsValidClock(t)) abort();
}

void poke(CHomeShell& shell, FakeHost& host, uint8_t selector) {
  static constexpr UINT kTimers[] = {
      TIMER_HOLD_UP_REPEAT, TIMER_HOLD_UP_FIRST, TIMER_HOLD_DOWN_REPEAT, TIMER_HOLD_DOWN_FIRST, TIMER_BACKLIGHT_HOLD,
      TIMER_IDENT_POLL,     TIMER_APP_POLL,      TIMER_EXIT_GESTURE,     TIMER_WARNING,         TIMER_VERSION_POLL,
      TIMER_DATETIME,       TIMER_TONE_RESEND,   TIMER_UPDATE_LOCK,      TIMER_NO_PAINT,        TIMER_INPUT_LOCK};
  static constexpr int kKeys[] = {KEY_NAVI, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_AUDIO, 13, 195, 199, 0xC9};
  const POINT point{selector * 13 % 480, selector * 7 % 272};
  switch (selector % 5) {
    case 0:
      shell.OnTouchDown(point);
      break;
    case 1:
      shell.OnTouchUp(point);
      break;
    case 2: {
      // Only a running timer fires, as a window's do.
      const UINT id = kTimers[selector / 5 % std::size(kTimers)];
      if (host.timerRuns(id)) shell.OnTimer(id);
      break;
    }
    case 3:
      shell.OnKeyCode(kKeys[selector / 5 % std::size(kKeys)]);
      break;
    default: {
      RecordingCanvas canvas;
      shell.Paint(canvas);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeHost host;
  host.programs = {"\\ResidentFlash\\App\\LinkHub.exe", "\\ResidentFlash\\App\\RidEvu.exe",
                   "\\ResidentFlash\\IGO\\RouteStart.exe"};
  CHomeShell shell(host);
  shell.StartUpPolls();
  shell.OnLinkRegistered(true);
  for (size_t at = 0; at < size;) {
    const size_t count = std::min<size_t>(size - at, 1 + data[at] % LINK_DATA_SIZE);
    LinkMessage record{};
    std::copy_n(data + at, count, record.data);
    // Any length the sender claims, in range or not.
    record.length = static_cast<int32_t>(static_cast<int8_t>(data[at]));
    shell.OnLinkRecord(record);
    // The same bytes as a frame of type 0x17 whose length and checksum fit.
    const int n = static_cast<int>(std::min<size_t>(count + 1, LINK_FRAME_LENGTH));
    record.data[0] = 0x17;
    record.data[1] = static_cast<uint8_t>(n);
    unsigned sum = 0;
    for (int i = 0; i < n - 1; ++i) sum += record.data[i];
    record.data[n - 1] = static_cast<uint8_t>(sum);
    record.length = LINK_FRAME_LENGTH;
    shell.OnLinkRecord(record);
    poke(shell, host, data[at]);
    check(shell, host);
    at += count;
  }
  return 0;
}
