// The second socket to the board that carries pixel memory: a window's memfd goes
// over it as SCM_RIGHTS, since the board connection itself carries bytes only.
#pragma once
#include <cstdint>
#include <mutex>

#include "core/connection.h"
#include "proto/surface_socket.h"

namespace ce::win {

class SurfaceChannel {
 public:
  explicit SurfaceChannel(Connection& connection) : connection_(connection) {}
  ~SurfaceChannel();
  SurfaceChannel(const SurfaceChannel&) = delete;
  SurfaceChannel& operator=(const SurfaceChannel&) = delete;

  // Hands the board the surface `fd` of `id` (a window handle), `width` x `height`
  // 32-bit pixels; true once the board has it mapped.
  bool pass(uint32_t id, int fd, int width, int height);

 private:
  bool connect();

  Connection& connection_;
  std::mutex mutex_;
  int socket_ = -1;
};

}  // namespace ce::win
