/*
 * Plays the video driver for the tests and builds the frames the viewer receives. VideoControl
 * logs calls on open handles and keeps five values, which set controls change and reads return.
 * The other helpers fill in group, sub-type and data and leave length and checksum to Frame.
 */
#include "disc_fixture.h"

#include <numeric>

namespace disc_test {

bool FakeHost::VideoControl(HANDLE video, DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) {
  // A call on a closed handle fails and is not logged.
  if (!openHandles.count(video)) return false;
  videoCalls.push_back({video, code, {in.begin(), in.end()}});
  using namespace disc;
  auto setIndex = [](DWORD c) -> int {
    switch (c) {
      case VIDEO_SET_BRIGHTNESS:
        return 0;
      case VIDEO_SET_CONTRAST:
        return 1;
      case VIDEO_SET_SHARPNESS:
        return 2;
      case VIDEO_SET_HUE:
        return 3;
      case VIDEO_SET_SATURATION:
        return 4;
      default:
        return -1;
    }
  };
  // Done before the copy below, so the reset call itself already returns the new values.
  if (code == VIDEO_RESET_VALUES) values = resetTo;
  if (code == VIDEO_READ_VALUES || code == VIDEO_RESET_VALUES) {
    if (in.size() != 2 || out.size() != 5) return false;
    std::copy(values.begin(), values.end(), out.begin());
  }
  if (int i = setIndex(code); i >= 0) {
    if (in.size() != 2 || out.size() != 2) return false;
    values[static_cast<size_t>(i)] = in[0];
  }
  return true;
}

std::vector<uint8_t> Frame(uint8_t group, uint8_t sub, std::vector<uint8_t> data) {
  // The length leaves out one byte of the frame: one data byte gives length 6 and 7 bytes in all.
  std::vector<uint8_t> f{0x17, static_cast<uint8_t>(5 + data.size()), group, sub};
  f.insert(f.end(), data.begin(), data.end());
  // The low byte of the sum of everything before it, type and length included. KeyFrame(1) gives
  // 0x17 + 6 + 2 + 0 + 1 = 0x20.
  f.push_back(static_cast<uint8_t>(std::accumulate(f.begin(), f.end(), 0)));
  f.push_back(0x55);
  return f;
}

std::vector<uint8_t> AudioStatus(uint8_t preset, uint8_t volume, uint8_t loudness) {
  return Frame(0, 1, {preset, volume, 0, 0, 5, 5, 25, volume, loudness});
}

std::vector<uint8_t> KeyFrame(uint8_t code) { return Frame(2, 0, {code}); }

std::vector<uint8_t> SourceReport(uint8_t mask, uint8_t medium) { return Frame(0, 0, {mask, medium}); }

std::vector<uint8_t> FirmwareFrame(const char* three) {
  return Frame(0, 9, {static_cast<uint8_t>(three[0]), static_cast<uint8_t>(three[1]), static_cast<uint8_t>(three[2])});
}

}  // namespace disc_test
