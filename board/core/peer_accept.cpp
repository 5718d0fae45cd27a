#include "core/peer_accept.h"

#include <sys/socket.h>
#include <unistd.h>

namespace zel::board {

std::optional<AcceptedPeer> acceptOwnUser(int listenFd, const std::function<void()>& onRefused) {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return std::nullopt;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid())
      return AcceptedPeer{fd, static_cast<uint32_t>(cred.pid)};
    ::close(fd);
    if (onRefused) onRefused();
  }
}

}  // namespace zel::board
