/*
 * Opens a TCP endpoint to a loopback listener and checks that the socket has TCP_NODELAY set,
 * without which a small frame could wait in the kernel until earlier data is acknowledged.
 */
#include "devices/link_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zel::devices {
namespace {

TEST(LinkEndpoint, TcpFramesAreNotHeldBackForAcknowledgements) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  std::string error;
  auto spec = parseLinkSpec("tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port)), error);
  ASSERT_TRUE(spec) << error;
  // No accept is needed: the kernel completes the connection and holds it in the listener's
  // backlog.
  OpenedEndpoint e = openEndpoint(*spec);
  ASSERT_GE(e.fd, 0) << e.error;
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(::getsockopt(e.fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0);
  ::close(e.fd);
  ::close(listener);
}

}  // namespace
}  // namespace zel::devices
