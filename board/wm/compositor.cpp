/*
 * Builds each frame from scratch in one buffer: cleared to black, painted back to front by
 * overwriting, then scaled by brightness. Layers are copied row by row at their own size, while
 * overlay planes are scaled and converted pixel by pixel. The damage flag starts set, so the first
 * composeIfDamaged call draws; compose itself ignores the flag and clears it.
 */
#include "wm/compositor.h"

#include <algorithm>
#include <cstring>

namespace zel::wm {

Compositor::Compositor(int width, int height)
    : width_(width), height_(height), frame_(static_cast<size_t>(width) * height, 0) {}

bool Compositor::composeIfDamaged(const Scene& scene) {
  if (!damaged_) return false;
  compose(scene);
  return true;
}

void Compositor::compose(const Scene& scene) {
  // memset, not a loop: the fuzz targets' coverage hooks would run per pixel.
  std::memset(frame_.data(), 0, frame_.size() * sizeof(uint32_t));
  for (const Layer& w : scene.windows) drawLayer(w);
  if (scene.video) drawLayer(*scene.video);
  for (const OverlayPlane& o : scene.overlays) drawOverlay(o);
  for (const Layer& b : scene.boxes) drawLayer(b);
  dim(scene.brightnessPercent);
  damaged_ = false;
  ++frameNumber_;
}

void Compositor::drawLayer(const Layer& layer) {
  if (!layer.view.pixels) return;
  Rect area{layer.screen.left, layer.screen.top, layer.screen.left + layer.view.width,
            layer.screen.top + layer.view.height};
  // The screen rectangle may hang off the frame or be larger than the view; cutting to both keeps
  // the row copy below inside frame_ and the view's width and height.
  area = intersect(area, intersect(layer.screen, {0, 0, width_, height_}));
  if (!layer.clip.empty()) area = intersect(area, layer.clip);
  if (area.empty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    // Skips the part that was cut away: a layer at left -10 starts copying at source column 10.
    const uint32_t* src = layer.view.pixels + static_cast<size_t>(y - layer.screen.top) * layer.view.stride +
                          (area.left - layer.screen.left);
    std::memcpy(&frame_[static_cast<size_t>(y) * width_ + area.left], src, sizeof(uint32_t) * area.width());
  }
}

void Compositor::drawOverlay(const OverlayPlane& o) {
  if (!o.bytes) return;
  Rect src = intersect(o.source, {0, 0, o.width, o.height});
  if (src.empty() || o.dest.empty()) return;
  Rect area = intersect(o.dest, {0, 0, width_, height_});
  for (int y = area.top; y < area.bottom; ++y) {
    int sy = src.top + static_cast<int>(static_cast<int64_t>(y - o.dest.top) * src.height() / o.dest.height());
    const uint8_t* line = o.bytes + static_cast<size_t>(sy) * o.pitch;
    for (int x = area.left; x < area.right; ++x) {
      int sx = src.left + static_cast<int>(static_cast<int64_t>(x - o.dest.left) * src.width() / o.dest.width());
      uint32_t c = pixelAt(o.format, line, sx);
      if (o.colorKey && c == o.keyColor) continue;
      frame_[static_cast<size_t>(y) * width_ + x] = c;
    }
  }
}

void Compositor::dim(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == 100) return;
  for (uint32_t& p : frame_) {
    // Division drops the fraction, so 255 at 50 percent becomes 127.
    uint32_t r = ((p >> 16) & 0xFF) * percent / 100, g = ((p >> 8) & 0xFF) * percent / 100,
             b = (p & 0xFF) * percent / 100;
    p = r << 16 | g << 8 | b;
  }
}

}  // namespace zel::wm
