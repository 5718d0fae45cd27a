// Opening the far end of an external link: a socket being connected or a serial line
// set to raw mode. The descriptor is non-blocking.
#pragma once
#include <string>

#include "devices/link_backend.h"

namespace zel::devices {

struct OpenedEndpoint {
  int fd = -1;
  bool connecting = false;  // wait for writability, then check SO_ERROR
  std::string error;
};

OpenedEndpoint openEndpoint(const LinkSpec& spec);
// The pending connect's outcome: empty when it succeeded.
std::string connectResult(int fd);

}  // namespace zel::devices
