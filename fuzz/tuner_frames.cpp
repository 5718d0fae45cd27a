// Records on the radio's channel as the link manager forwards them: arbitrary bytes,
// then the same bytes made into frames that pass the check, so that every decoder
// runs. Touches, keys, timers and a paint come between them; the mirror must stay in
// its ranges whatever arrives.
#include <cstdint>
#include <cstdlib>

#include "fake_radio_host.h"

namespace {

void check(const CRadio& radio) {
  const TunerMirror& t = radio.m_tuner;
  if (t.m_nBand < 0 || t.m_nBand >= BAND_COUNT) abort();
  if (radio.m_rds.m_nPtyPage < 0 || radio.m_rds.m_nPtyPage > PTY_PAGES) abort();
  if (radio.m_rds.m_nDisplayMode < 0 || radio.m_rds.m_nDisplayMode > MODE_PS) abort();
  for (const auto& band : radio.m_rds.m_szPs)
    for (const auto& name : band)
      if (name.size() > 16) abort();
}

void poke(CRadio& radio, uint8_t selector) {
  static constexpr UINT kTimers[] = {201, 202, 203, 205, 206, 207, 208, 210, 211};
  const POINT point{selector * 13 % 480, selector * 7 % 272};
  switch (selector % 5) {
    case 0:
      radio.OnTouchDown(point);
      break;
    case 1:
      radio.OnTouchUp(point);
      break;
    case 2:
      radio.OnTimer(kTimers[selector % 9]);
      break;
    case 3:
      radio.OnKeyCode(195 + selector % 6);
      break;
    default:
      radio.ComposeFrame();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeRadioHost host;
  CRadio radio(host);
  radio.Start();
  for (size_t at = 0; at < size;) {
    const size_t count = std::min<size_t>(size - at, 1 + data[at] % LINK_DATA_SIZE);
    LinkMessage record{};
    std::copy_n(data + at, count, record.data);
    record.length = static_cast<int32_t>(count);
    radio.OnLinkRecord(record);
    // The same bytes as a frame of type 0x17 with a length and a checksum that fit.
    const int n = static_cast<int>(std::min<size_t>(count + 1, LINK_FRAME_LENGTH));
    record.data[0] = 0x17;
    record.data[1] = static_cast<uint8_t>(n);
    unsigned sum = 0;
    for (int i = 0; i < n - 1; ++i) sum += record.data[i];
    record.data[n - 1] = static_cast<uint8_t>(sum);
    record.length = LINK_FRAME_LENGTH;
    radio.OnLinkRecord(record);
    poke(radio, data[at]);
    check(radio);
    at += count;
  }
  radio.ComposeFrame();
  return 0;
}
