// "CIS1:", the video input: start (two steps, in order), stop, suspend, resume, and the
// five picture values 0..14 (brightness, contrast, sharpness, hue, saturation). A set
// changes the stored value; the follow-up apply call puts the values on the picture.
#pragma once
#include <array>
#include <functional>
#include <span>

#include "devices/board_device.h"

namespace zel::devices {

namespace video_code {
inline constexpr uint32_t kStartFirst = 0x00230007;
inline constexpr uint32_t kStartSecond = 0x00230013;
inline constexpr uint32_t kStop = 0x00230017;
inline constexpr uint32_t kSuspend = 0x00040174;
inline constexpr uint32_t kResume = 0x00040178;
inline constexpr uint32_t kRead = 0x00040160;
inline constexpr uint32_t kReset = 0x0004015C;
inline constexpr uint32_t kSetBrightness = 0x00040144;
inline constexpr uint32_t kSetContrast = 0x00040148;
inline constexpr uint32_t kSetSharpness = 0x0004014C;
inline constexpr uint32_t kSetHue = 0x00040150;
inline constexpr uint32_t kSetSaturation = 0x00040154;
inline constexpr uint32_t kApply = 0x0004016C;
}  // namespace video_code

inline constexpr int kPictureValueCount = 5;
inline constexpr uint8_t kMaxPictureValue = 14;
inline constexpr uint8_t kNeutralPictureValue = 7;
using PictureValues = std::array<uint8_t, kPictureValueCount>;  // brightness, contrast, sharpness, hue, saturation

struct VideoState {
  bool running = false;  // both start steps done, not stopped
  bool suspended = false;
  PictureValues applied{kNeutralPictureValue, kNeutralPictureValue, kNeutralPictureValue, kNeutralPictureValue,
                        kNeutralPictureValue};
  bool showing() const { return running && !suspended; }
};

class VideoInputDevice : public BoardDevice {
 public:
  VideoInputDevice(PictureValues values, std::function<void(const VideoState&)> changed);
  ControlResult control(uint32_t code, const ControlBuffers& buffers) override;
  // The last handle going stops the picture: nobody is left to stop it.
  void closed() override;
  // Told of every control before it is carried out, for the board log.
  void observeControls(std::function<void(uint32_t code, std::span<const uint8_t> in)> observer) {
    observer_ = std::move(observer);
  }

  const VideoState& state() const { return state_; }
  const PictureValues& values() const { return values_; }

 private:
  void publish();

  PictureValues values_;
  VideoState state_;
  bool armed_ = false;  // first start step done
  std::function<void(const VideoState&)> changed_;
  std::function<void(uint32_t, std::span<const uint8_t>)> observer_;
};

}  // namespace zel::devices
