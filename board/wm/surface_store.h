// Window pixels shared by the programs: the board end of the surface socket. A
// client passes a memfd per window (SCM_RIGHTS); it is mapped read-only here for the
// compositor. Only a process's own windows take its surfaces, and only memory sealed
// against shrinking is accepted, so a program can never pull pages from under the
// compositor.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "wm/compositor.h"

namespace zel::board {
class EventLoop;
}

namespace zel::wm {

class MappedSurface {
 public:
  MappedSurface(const uint32_t* pixels, int width, int height, size_t bytes)
      : pixels_(pixels), width_(width), height_(height), bytes_(bytes) {}
  ~MappedSurface();
  MappedSurface(const MappedSurface&) = delete;
  MappedSurface& operator=(const MappedSurface&) = delete;

  PixelView view() const { return {pixels_, width_, height_, width_}; }

 private:
  const uint32_t* pixels_;
  int width_;
  int height_;
  size_t bytes_;
};

// Maps a sealed memfd of width x height 32-bit pixels; null when it is not one.
std::unique_ptr<MappedSurface> mapSealedSurface(int fd, int width, int height);

class SurfaceStore {
 public:
  // Whether process `pid` may attach a surface to window `id`.
  using Owns = std::function<bool(uint32_t pid, uint32_t id)>;
  // A surface was attached (the screen must be composed again).
  using Attached = std::function<void(uint32_t id)>;

  SurfaceStore(board::EventLoop& loop, Owns owns, Attached attached);
  ~SurfaceStore();

  bool listen(const std::string& path);
  const std::string& path() const { return path_; }

  const MappedSurface* find(uint32_t id) const;
  void drop(uint32_t id) { surfaces_.erase(id); }

 private:
  void accept();
  void receive(int fd, uint32_t pid);
  void closeClient(int fd);

  board::EventLoop& loop_;
  Owns owns_;
  Attached attached_;
  std::string path_;
  int listenFd_ = -1;
  std::map<int, uint32_t> clients_;  // fd -> pid
  std::map<uint32_t, std::unique_ptr<MappedSurface>> surfaces_;
};

}  // namespace zel::wm
