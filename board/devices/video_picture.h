// The picture the video input shows: what the disc player plays (title, chapter or
// track, elapsed time, a scene that moves while it plays), then the five picture
// values applied as the video decoder would. 0x00RRGGBB pixels, one full screen.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/video_input_device.h"
#include "mcu/model.h"

namespace zel::devices {

class VideoPicture {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 272;

  // `player` is empty when no built-in disc player feeds the input (an external link).
  void render(const std::optional<mcu::DiscStatus>& player, const PictureValues& values);

  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  void drawScene(const std::optional<mcu::DiscStatus>& player);
  void applyValues(const PictureValues& values);

  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kWidth * kHeight);
  std::vector<uint32_t> scratch_;
};

}  // namespace zel::devices
