/*
 * Passes window surfaces to the board over a Unix socket that is opened on first use, its path
 * asked of the board. A broken exchange closes the socket, and the next pass connects again.
 */
#include "window/surface_channel.h"

#include <unistd.h>

#include "proto/window_ops.h"

namespace ce::win {

namespace proto = zel::proto;

SurfaceChannel::~SurfaceChannel() {
  if (socket_ >= 0) ::close(socket_);
}

// Runs with mutex_ held; an open socket is reused.
bool SurfaceChannel::connect() {
  if (socket_ >= 0) return true;
  BoardReply r = connection_.call(proto::window::SurfaceSocket::id, proto::Writer());
  proto::window::SurfaceSocket::Reply reply;
  auto in = r.fields();
  if (r.error || !proto::decode(in, reply)) return false;
  socket_ = proto::connectUnix(reply.path);
  return socket_ >= 0;
}

bool SurfaceChannel::pass(uint32_t id, int fd, int width, int height) {
  std::lock_guard lock(mutex_);
  if (!connect()) return false;
  auto answer = proto::passSurface(socket_, {id, width, height}, fd);
  if (answer == proto::SurfaceAnswer::Broken) {
    // Reopened for the next surface.
    ::close(socket_);
    socket_ = -1;
  }
  return answer == proto::SurfaceAnswer::Accepted;
}

}  // namespace ce::win
