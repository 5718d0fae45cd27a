/*
 * Converts between the text form of a link and a LinkSpec. The parser cuts at the first colon to
 * pick the kind, and for tcp and serial cuts again at the last colon to find the port or baud
 * rate. A spec that the parser produced can be written out by text() and parsed again to the same
 * values.
 */
#include <charconv>

#include "devices/link_backend.h"

namespace zel::devices {

namespace {
template <class T>
bool parseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must use up the whole text: "80x" stops at the x and is refused, as is a value too
  // large for T.
  return ec == std::errc() && end == text.data() + text.size();
}

// The rates match those speedFor in link_endpoint.cpp can set; one added only here would be opened
// at 115200.
bool isStandardBaud(unsigned baud) {
  for (unsigned b : {1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u, 230400u, 460800u, 921600u})
    if (b == baud) return true;
  return false;
}
}  // namespace

std::string LinkSpec::text() const {
  switch (kind) {
    case Kind::Sim:
      return "sim";
    case Kind::Tcp:
      return "tcp:" + host + ":" + std::to_string(port);
    case Kind::Unix:
      return "unix:" + path;
    case Kind::Serial:
      return "serial:" + path + ":" + std::to_string(baud);
  }
  return "sim";
}

std::optional<LinkSpec> parseLinkSpec(std::string_view text, std::string& error) {
  LinkSpec spec;
  if (text.empty() || text == "sim") return spec;
  auto colon = text.find(':');
  std::string_view kind = text.substr(0, colon);
  std::string_view rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  if (kind == "tcp") {
    // Cutting at the last colon lets the host contain colons: "tcp:::1:5000" gives host "::1" and
    // port 5000.
    auto last = rest.rfind(':');
    unsigned port = 0;
    if (last == std::string_view::npos || last == 0 || !parseNumber(rest.substr(last + 1), port) || port == 0 ||
        port > 65535) {
      error = "tcp link needs tcp:HOST:PORT";
      return std::nullopt;
    }
    spec.kind = LinkSpec::Kind::Tcp;
    spec.host = std::string(rest.substr(0, last));
    spec.port = static_cast<uint16_t>(port);
    return spec;
  }
  if (kind == "unix") {
    if (rest.empty()) {
      error = "unix link needs unix:PATH";
      return std::nullopt;
    }
    spec.kind = LinkSpec::Kind::Unix;
    spec.path = std::string(rest);
    return spec;
  }
  if (kind == "serial") {
    spec.kind = LinkSpec::Kind::Serial;
    auto last = rest.rfind(':');
    unsigned baud = 0;
    // A last part that is no number stays in the path, but a numeric one such as 12345 is taken as
    // a rate and refused.
    if (last != std::string_view::npos && parseNumber(rest.substr(last + 1), baud)) {
      if (!isStandardBaud(baud)) {
        error = "serial link: unsupported baud rate " + std::to_string(baud);
        return std::nullopt;
      }
      spec.baud = baud;
      rest = rest.substr(0, last);
    }
    // Checked after the rate is cut off, so "serial::9600" fails here too.
    if (rest.empty()) {
      error = "serial link needs serial:DEVICE[:BAUD]";
      return std::nullopt;
    }
    spec.path = std::string(rest);
    return spec;
  }
  error = "unknown link '" + std::string(text) + "' (sim, tcp:HOST:PORT, unix:PATH, serial:DEVICE[:BAUD])";
  return std::nullopt;
}

}  // namespace zel::devices
