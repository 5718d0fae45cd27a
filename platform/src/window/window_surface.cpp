/*
 * Gives each new size its own memfd, copies the overlapping pixels over and only then lets go of
 * the old buffer, so a failed resize leaves the surface as it was.
 */
#include "window/window_surface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace ce::win {

WindowSurface::~WindowSurface() { release(); }

void WindowSurface::release() {
  // Drops only this object's share; munmap runs when the last holder lets go.
  mapping_.reset();
  if (fd_ >= 0) close(fd_);
  pixels_ = nullptr;
  fd_ = -1;
  width_ = height_ = 0;
}

bool WindowSurface::resize(int width, int height) {
  // A 0x0 request becomes 1x1, as mmap rejects a zero length.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return true;
  size_t bytes = static_cast<size_t>(width) * height * 4;
  int fd = memfd_create("zel-window", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return false;
  // Sealed at its size: the compositor maps it and must never meet a shrunk file.
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(fd);
    return false;
  }
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto* px = static_cast<uint32_t*>(map);
  // Going from 100x50 to 80x60 copies 50 rows of 80 pixels. On first use rows is 0, so the null
  // pixels_ is not read.
  int rows = std::min(height, height_), cols = std::min(width, width_);
  for (int y = 0; y < rows; ++y)
    std::memcpy(px + static_cast<size_t>(y) * width, pixels_ + static_cast<size_t>(y) * width_, cols * 4u);
  release();
  fd_ = fd;
  pixels_ = px;
  mapping_ = std::shared_ptr<const void>(map, [bytes](const void* at) { munmap(const_cast<void*>(at), bytes); });
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace ce::win
