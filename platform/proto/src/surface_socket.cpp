/*
 * Sends an encoded surface offer with a file descriptor attached, then waits for a one-byte
 * answer: 0 accepts, another value refuses, and a failed or short exchange is Broken.
 */
#include "proto/surface_socket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace zel::proto {

SurfaceAnswer passSurface(int socket, const SurfaceOffer& offer, int fd) {
  Writer w = encode(offer);
  iovec iov{const_cast<uint8_t*>(w.data().data()), w.size()};
  // A cmsghdr is written in place here, so the byte array needs its alignment.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  // The receiver gets its own duplicate; fd stays open here.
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

}  // namespace zel::proto
