// The picture the video input shows: what the disc player plays (title, chapter or
// track, elapsed time, a scene that moves while it plays), then the five picture
// values applied as the video decoder would. 0x00RRGGBB pixels, one full screen.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/video_input_device.h"
#include "mcu/model.h"
#include "proto/window_values.h"

namespace zel::devices {

class VideoPicture {
 public:
  static constexpr int kWidth = proto::window::kScreenWidth;
  static constexpr int kHeight = proto::window::kScreenHeight;

  // `player` is the disc player while the disc is the source; otherwise `caption` says
  // what feeds the input (the AV input, no source, an external link).
  void render(const std::optional<mcu::DiscStatus>& player, const std::string& caption, const PictureValues& values);
  // What the AV input's camera sends, `running` after the source became AV.
  void renderAvInput(std::chrono::milliseconds running, const PictureValues& values);

  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  void drawScene(const std::optional<mcu::DiscStatus>& player, const std::string& caption);
  void drawAvInputScene(std::chrono::milliseconds running);
  void applyValues(const PictureValues& values);

  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kWidth * kHeight);
  std::vector<uint32_t> scratch_;
};

}  // namespace zel::devices
