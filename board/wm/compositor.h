// Composes the screen: windows bottom to top, then the video plane, then the
// overlay planes, then the system boxes, dimmed by the backlight. A frame is only
// recomposed after something reported damage.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "wm/geometry.h"
#include "wm/pixel_formats.h"

namespace zel::wm {

// 32-bit pixels 0x00RRGGBB; stride in pixels.
struct PixelView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

struct Layer {
  Rect screen;  // where the view's top-left pixel lands; clipped to the view's size
  PixelView view;
  Rect clip;  // screen area the layer may touch (empty: the whole screen)
};

struct OverlayPlane {
  PixelFormat format = PixelFormat::Rgb565;
  const uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per line
  Rect source;    // inside the surface
  Rect dest;      // on the screen; scaled from the source when sizes differ
  bool colorKey = false;
  uint32_t keyColor = 0;  // compared with the converted 0x00RRGGBB colour
};

struct Scene {
  std::vector<Layer> windows;  // bottom first
  std::optional<Layer> video;
  std::vector<OverlayPlane> overlays;
  std::vector<Layer> boxes;
  int brightnessPercent = 100;
};

class Compositor {
 public:
  Compositor(int width, int height);

  void damage() { damaged_ = true; }
  bool damaged() const { return damaged_; }
  // Composes when damaged; true when a new frame was made.
  bool composeIfDamaged(const Scene& scene);
  void compose(const Scene& scene);

  const std::vector<uint32_t>& frame() const { return frame_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint64_t frameNumber() const { return frameNumber_; }

 private:
  void drawLayer(const Layer& layer);
  void drawOverlay(const OverlayPlane& plane);
  void dim(int percent);

  int width_;
  int height_;
  std::vector<uint32_t> frame_;
  bool damaged_ = true;
  uint64_t frameNumber_ = 0;
};

}  // namespace zel::wm
