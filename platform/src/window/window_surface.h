// A window's pixels: 32-bit, in a memfd mapped here and, through the fd, by the
// compositor on the board. Resized with the window (the content is kept where it fits).
#pragma once
#include <cstdint>
#include <memory>

namespace ce::win {

class WindowSurface {
 public:
  WindowSurface() = default;
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // False (errno kept) when the memory cannot be had; the old pixels stay then. The
  // old mapping lives on while a DC holds it (see mapping()).
  bool resize(int width, int height);
  uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int fd() const { return fd_; }
  // What keeps pixels() mapped.
  std::shared_ptr<const void> mapping() const { return mapping_; }

 private:
  void release();
  int fd_ = -1;
  uint32_t* pixels_ = nullptr;
  std::shared_ptr<const void> mapping_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ce::win
