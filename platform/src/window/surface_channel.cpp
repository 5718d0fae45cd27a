#include "window/surface_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "proto/window_ops.h"

namespace ce::win {

namespace proto = zel::proto;

SurfaceChannel::~SurfaceChannel() {
  if (socket_ >= 0) ::close(socket_);
}

bool SurfaceChannel::connect() {
  if (socket_ >= 0) return true;
  BoardReply r = connection_.call(proto::window::SurfaceSocket::id, proto::Writer());
  proto::window::SurfaceSocket::Reply reply;
  auto in = r.fields();
  if (r.error || !proto::decode(in, reply)) return false;
  socket_ = proto::connectUnix(reply.path);
  return socket_ >= 0;
}

SurfaceAnswer passSurface(int socket, uint32_t id, int fd, int width, int height) {
  proto::Writer w;
  w.u32(id).i32(width).i32(height);
  iovec iov{const_cast<uint8_t*>(w.data().data()), w.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &fd, sizeof(int));
  ssize_t n;
  do n = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(w.size())) return SurfaceAnswer::Broken;
  uint8_t answer = 1;
  do n = ::recv(socket, &answer, 1, 0);
  while (n < 0 && errno == EINTR);
  if (n != 1) return SurfaceAnswer::Broken;
  return answer == 0 ? SurfaceAnswer::Accepted : SurfaceAnswer::Refused;
}

bool SurfaceChannel::pass(uint32_t id, int fd, int width, int height) {
  std::lock_guard lock(mutex_);
  if (!connect()) return false;
  SurfaceAnswer answer = passSurface(socket_, id, fd, width, height);
  if (answer == SurfaceAnswer::Broken) {
    // Reopened for the next surface.
    ::close(socket_);
    socket_ = -1;
  }
  return answer == SurfaceAnswer::Accepted;
}

}  // namespace ce::win
