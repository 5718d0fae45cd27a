#include "core/peer_accept.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace zel::board {

namespace {
// Kept open so that at the descriptor limit there is one to give back for a moment:
// the waiting connection is taken and closed, instead of waking the loop again and
// again for a connection that can never be accepted.
int reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

bool shedOne(int listenFd) {
  if (reserveFd < 0) return false;
  ::close(reserveFd);
  int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd >= 0) ::close(fd);
  reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return fd >= 0;
}
}  // namespace

std::optional<AcceptedPeer> acceptOwnUser(int listenFd, const std::function<void()>& onRefused) {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if ((errno == EMFILE || errno == ENFILE) && shedOne(listenFd)) continue;
      return std::nullopt;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid())
      return AcceptedPeer{fd, static_cast<uint32_t>(cred.pid)};
    ::close(fd);
    if (onRefused) onRefused();
  }
}

}  // namespace zel::board
