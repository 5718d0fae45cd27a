/*
 * Drives the backlight, calibration, video input and SPI devices through their control calls, the
 * way a program reaches them. invoke builds the buffers for one call, and checkTable runs a list
 * of size combinations, expecting either success or the invalid-parameter error. The other tests
 * follow values and state through sequences of calls, with callbacks that record what a device
 * reports.
 */
#include <gtest/gtest.h>

#include "devices/backlight_device.h"
#include "devices/calibration_device.h"
#include "devices/spi_driver.h"
#include "devices/video_input_device.h"

namespace zel::devices {
namespace {

// A control call as a program makes it: sizes with or without buffers behind them.
struct Call {
  uint32_t code;
  size_t in;
  size_t out;
  bool ok;
};

// Fills the whole input with `value`, so a two-byte input of 6 arrives as 06 06. A buffer is
// marked present only when its size is above zero.
ControlResult invoke(BoardDevice& device, uint32_t code, size_t inSize, size_t outSize, uint8_t value = 0) {
  std::vector<uint8_t> in(inSize, value);
  ControlBuffers b{in, inSize > 0, outSize, outSize > 0};
  return device.control(code, b);
}

// The rows run in order on one device, so the state left by one call is there for the next.
void checkTable(BoardDevice& device, std::initializer_list<Call> calls) {
  for (const Call& c : calls) {
    auto r = invoke(device, c.code, c.in, c.out);
    EXPECT_EQ(r.error == 0, c.ok) << std::hex << "code 0x" << c.code << " in " << c.in << " out " << c.out;
    if (c.ok) {
      // A device must not answer with more bytes than the caller offered room for.
      EXPECT_LE(r.out.size(), c.out) << std::hex << c.code;
    } else {
      EXPECT_EQ(r.error, proto::kErrorInvalidParameter) << std::hex << c.code;
    }
  }
}

TEST(DeviceControls, VideoInputBufferSizes) {
  using namespace video_code;
  VideoInputDevice video({7, 7, 7, 7, 7}, nullptr);
  // Row order matters: kStartSecond succeeds here only because kStartFirst comes right before it.
  // The input bytes are zero, which is inside the range of the picture values.
  checkTable(video, {
                        {kStartFirst, 0, 0, true},   {kStartSecond, 0, 0, true},   {kStop, 0, 0, true},
                        {kSuspend, 0, 0, true},      {kResume, 0, 0, true},        {kStartFirst, 2, 0, false},
                        {kStop, 0, 4, false},        {kRead, 2, 5, true},          {kRead, 0, 5, false},
                        {kRead, 2, 4, false},        {kRead, 2, 6, false},         {kReset, 2, 5, true},
                        {kReset, 2, 0, false},       {kSetBrightness, 2, 2, true}, {kSetContrast, 2, 2, true},
                        {kSetSharpness, 2, 2, true}, {kSetHue, 2, 2, true},        {kSetSaturation, 2, 2, true},
                        {kSetHue, 1, 2, false},      {kSetHue, 2, 0, false},       {kApply, 2, 4, true},
                        {kApply, 2, 2, false},       {0x00040158, 2, 2, false},    {0xDEADBEEF, 0, 0, false},
                    });
}

TEST(DeviceControls, BacklightAndCalibrationBufferSizes) {
  BacklightDevice pwm(10, nullptr);
  checkTable(pwm, {
                      {kBacklightSet, 1, 0, true},
                      {kBacklightSet, 0, 0, false},
                      {kBacklightSet, 2, 0, false},
                      {kBacklightSet, 1, 1, false},
                      {kBacklightGet, 0, 1, true},
                      {kBacklightGet, 0, 0, false},
                      {kBacklightGet, 1, 1, false},
                      {kBacklightKeep, 1, 0, true},
                      {kBacklightKeep, 0, 1, false},
                      {0x40004, 1, 0, false},
                  });
  CalibrationDevice pic(nullptr);
  checkTable(pic, {{kCalibrationDone, 0, 0, true}, {kCalibrationDone, 1, 0, false}, {0x209, 0, 0, false}});
  // One call of the table was well formed; the two refused ones are not counted.
  EXPECT_EQ(pic.count(), 1);
}

TEST(DeviceControls, BacklightStoresTheInvertedValueAndRefusesOutOfRange) {
  std::vector<std::pair<int, bool>> changes;
  BacklightDevice pwm(10, [&](int level, bool kept) { changes.emplace_back(level, kept); });
  EXPECT_EQ(invoke(pwm, kBacklightGet, 0, 1).out, std::vector<uint8_t>{0});
  EXPECT_EQ(invoke(pwm, kBacklightSet, 1, 0, 3).error, 0u);
  // The scale is 10 and the byte is inverted: writing 3 gives level 10 - 3 = 7, and reading gives
  // 10 - 7 = 3 again. The initial level 10 therefore read as 0 above.
  EXPECT_EQ(pwm.level(), 7);
  EXPECT_EQ(invoke(pwm, kBacklightGet, 0, 1).out, std::vector<uint8_t>{3});
  EXPECT_EQ(invoke(pwm, kBacklightSet, 1, 0, 11).error, proto::kErrorInvalidParameter);
  // Keeping does not invert its byte: 10 - 7 would give 3, yet the level stays 7.
  EXPECT_EQ(invoke(pwm, kBacklightKeep, 1, 0, 7).error, 0u);
  EXPECT_EQ(pwm.level(), 7);
  // Two entries only: the refused 11 reached neither the level nor the callback.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{7, false}, {7, true}}));
  EXPECT_GT(backlightPercent(0), 0);
  EXPECT_EQ(backlightPercent(10), 100);
}

TEST(DeviceControls, VideoStartsOnlyInOrderAndSuspendHidesIt) {
  using namespace video_code;
  std::vector<bool> showing;
  VideoInputDevice video({7, 7, 7, 7, 7}, [&](const VideoState& s) { showing.push_back(s.showing()); });
  video.opened();
  EXPECT_NE(invoke(video, kStartSecond, 0, 0).error, 0u) << "second step alone";
  EXPECT_EQ(invoke(video, kStartFirst, 0, 0).error, 0u);
  EXPECT_EQ(invoke(video, kStartSecond, 0, 0).error, 0u);
  EXPECT_EQ(invoke(video, kSuspend, 0, 0).error, 0u);
  EXPECT_EQ(invoke(video, kResume, 0, 0).error, 0u);
  video.closed();
  // The second start step, suspend, resume and close each publish one state. The first start step
  // only arms the device, and the refused call changes nothing, so neither appears here.
  EXPECT_EQ(showing, (std::vector<bool>{true, false, true, false})) << "the last close stops the picture";
}

TEST(DeviceControls, PictureValuesSetResetAndApply) {
  using namespace video_code;
  VideoInputDevice video({7, 7, 7, 7, 7}, nullptr);
  EXPECT_EQ(invoke(video, kSetSaturation, 2, 2, 14).error, 0u);
  // 14 was accepted above, so 15 is the first value out of range; it must leave brightness at 7.
  EXPECT_EQ(invoke(video, kSetBrightness, 2, 2, 15).error, proto::kErrorInvalidParameter);
  EXPECT_EQ(invoke(video, kRead, 2, 5).out, (std::vector<uint8_t>{7, 7, 7, 7, 14}));
  EXPECT_EQ(video.state().applied[4], 7) << "not on the picture before the apply call";
  EXPECT_EQ(invoke(video, kApply, 2, 4, 14).error, 0u);
  EXPECT_EQ(video.state().applied[4], 14);
  // Reset answers with the neutral values it has just stored. Like a set call, it would need
  // another apply to reach the picture.
  EXPECT_EQ(invoke(video, kReset, 2, 5).out, (std::vector<uint8_t>{7, 7, 7, 7, 7}));
}

TEST(DeviceControls, SpiImageVersion) {
  SpiDevice spi({});
  std::vector<uint16_t> installed;
  SpiDriver driver(spi, 0x0105, [&installed](uint16_t v) { installed.push_back(v); });
  checkTable(driver, {{kSpiImageVersionCode, 0, 4, true},
                      {kSpiImageVersionCode, 1, 4, false},
                      {kSpiImageVersionCode, 0, 2, false},
                      {0x40070, 0, 4, false},
                      {kSpiInstallImageCode, 1, 0, false},
                      {kSpiInstallImageCode, 2, 4, false}});
  EXPECT_EQ(invoke(driver, kSpiImageVersionCode, 0, 4).out, (std::vector<uint8_t>{1, 5, 0, 0}));
  // The table's install calls had wrong sizes and must not have reached the callback.
  EXPECT_TRUE(installed.empty());
  // Both input bytes are 6, so major and minor combine to 0x0606.
  EXPECT_EQ(invoke(driver, kSpiInstallImageCode, 2, 0, 6).error, 0u);
  EXPECT_EQ(installed, (std::vector<uint16_t>{0x0606}));
  EXPECT_EQ(invoke(driver, kSpiImageVersionCode, 0, 4).out, (std::vector<uint8_t>{1, 5, 0, 0}))
      << "the running image stays until the restart";
}

}  // namespace
}  // namespace zel::devices
