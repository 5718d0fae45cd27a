// The devices' part of the composed screen: the backlight level dims it, and while
// the video input shows, its picture fills the video plane and moves with the disc
// player. Reaches the window module's screen once that is up.
#pragma once
#include <chrono>
#include <optional>
#include "core/event_loop.h"

#include "devices/video_picture.h"

namespace zel::devices {

class DeviceHub;

class ScreenFeed {
 public:
  explicit ScreenFeed(DeviceHub& hub);
  ~ScreenFeed();
  ScreenFeed(const ScreenFeed&) = delete;
  ScreenFeed& operator=(const ScreenFeed&) = delete;

  // The backlight or the video input changed.
  void changed();

 private:
  void renderPicture();

  DeviceHub& hub_;
  VideoPicture picture_;
  bool attached_ = false;
  bool wasShowing_ = false;
  board::EventLoop::TimerId timer_ = 0;
  // When the AV source's picture began: its scene runs from there.
  std::optional<std::chrono::steady_clock::time_point> avSince_;
};

}  // namespace zel::devices
