#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace zel::board {

// A connection accepted on one of the board's sockets, with the process behind it as
// the kernel reports it (never as the peer says).
struct AcceptedPeer {
  int fd;
  uint32_t pid;
};

// The next waiting connection from a process of this user; connections of other users
// are closed (and reported through onRefused). Empty when none is waiting. At the
// descriptor limit the waiting connections are closed unanswered, so the listener
// does not keep the loop busy.
std::optional<AcceptedPeer> acceptOwnUser(int listenFd, const std::function<void()>& onRefused = nullptr);

}  // namespace zel::board
