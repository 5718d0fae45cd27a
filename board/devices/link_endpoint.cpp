/*
 * Opens a tcp, unix or serial link and returns either a descriptor or an error text. Sockets are
 * connected without blocking, so a result may come back with `connecting` set; the caller then
 * waits until the descriptor is writable and asks connectResult how it went. A serial line is
 * usable as soon as it is returned.
 */
#include "devices/link_endpoint.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zel::devices {

namespace {
// The errno text is taken before the close, which could overwrite errno. A descriptor passed in is
// closed here, so callers just return the result.
OpenedEndpoint failure(const std::string& what, int fd = -1) {
  OpenedEndpoint e;
  e.error = what + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return e;
}

OpenedEndpoint connectSocket(int family, const sockaddr* address, socklen_t length) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failure("socket");
  if (::connect(fd, address, length) == 0) return {fd, false, {}};
  // The connect goes on in the background; this is not a failure, and the descriptor stays open
  // for connectResult.
  if (errno == EINPROGRESS) return {fd, true, {}};
  return failure("connect", fd);
}

OpenedEndpoint openTcp(const LinkSpec& spec) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string port = std::to_string(spec.port);
  // The lookup is synchronous and holds up the calling thread until it answers. It reports its own
  // codes, so gai_strerror is used instead of errno.
  if (int rc = ::getaddrinfo(spec.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    OpenedEndpoint e;
    e.error = spec.host + ": " + ::gai_strerror(rc);
    return e;
  }
  OpenedEndpoint result;
  // Addresses are tried in order until one yields a descriptor, and a connect still in progress
  // counts as one. When all fail at once, the last error is returned.
  for (addrinfo* a = found; a; a = a->ai_next) {
    result = connectSocket(a->ai_family, a->ai_addr, a->ai_addrlen);
    if (result.fd >= 0) break;
  }
  // Each command frame is a write of its own and should leave at once, not wait for
  // the far end's acknowledgement of the one before.
  int on = 1;
  if (result.fd >= 0) ::setsockopt(result.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::freeaddrinfo(found);
  return result;
}

OpenedEndpoint openUnix(const LinkSpec& spec) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equal length is refused as well, because the terminating zero copied below needs a byte of its
  // own.
  if (spec.path.size() >= sizeof address.sun_path) {
    OpenedEndpoint e;
    e.error = "socket path too long: " + spec.path;
    return e;
  }
  std::memcpy(address.sun_path, spec.path.c_str(), spec.path.size() + 1);
  return connectSocket(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

speed_t speedFor(unsigned baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    // 115200 arrives here, as does any rate without a case; parseLinkSpec lets no other rate
    // through.
    default:
      return B115200;
  }
}

OpenedEndpoint openSerial(const LinkSpec& spec) {
  // O_NOCTTY keeps the line from becoming the process's controlling terminal, and O_NONBLOCK keeps
  // the open from waiting for a carrier signal.
  int fd = ::open(spec.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure(spec.path);
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return failure(spec.path + ": not a serial line", fd);
  ::cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines and CREAD turns the receiver on. Without hardware flow
  // control, output does not wait for a CTS wire that may not be connected.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~CRTSCTS;
  // With VMIN at 0 a read on an idle line could return 0 bytes, which looks like end of file.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speedFor(spec.baud));
  ::cfsetospeed(&tio, speedFor(spec.baud));
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return failure(spec.path + ": cannot set raw mode", fd);
  ::tcflush(fd, TCIOFLUSH);
  return {fd, false, {}};
}
}  // namespace

OpenedEndpoint openEndpoint(const LinkSpec& spec) {
  switch (spec.kind) {
    case LinkSpec::Kind::Tcp:
      return openTcp(spec);
    case LinkSpec::Kind::Unix:
      return openUnix(spec);
    case LinkSpec::Kind::Serial:
      return openSerial(spec);
    case LinkSpec::Kind::Sim:
      break;
  }
  OpenedEndpoint e;
  e.error = "not an external link";
  return e;
}

std::string connectResult(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  // Reading SO_ERROR also clears it, so a second call could report success for a connect that
  // failed.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return std::strerror(errno);
  return error == 0 ? std::string() : std::strerror(error);
}

}  // namespace zel::devices
