/*
 * Runs link specs through parseLinkSpec and compares the text form of the result with the expected
 * one, or expects an error message when the spec is refused.
 */
#include <gtest/gtest.h>

#include "devices/link_backend.h"

namespace zel::devices {
namespace {

TEST(LinkSpec, ParsesEveryForm) {
  // An empty spec becomes "sim", and a serial path without a speed gets 115200. The port is taken
  // after the last colon, so the host may contain colons itself, as in "tcp:::1:7000".
  struct Case {
    std::string text;
    bool ok;
    std::string canonical;
  } cases[] = {
      {"", true, "sim"},
      {"sim", true, "sim"},
      {"tcp:localhost:7000", true, "tcp:localhost:7000"},
      {"tcp:::1:7000", true, "tcp:::1:7000"},
      {"tcp:localhost", false, ""},
      {"tcp:localhost:0", false, ""},
      {"tcp:localhost:70000", false, ""},
      {"tcp::7000", false, ""},
      {"unix:/tmp/mcu.sock", true, "unix:/tmp/mcu.sock"},
      {"unix:", false, ""},
      {"serial:/dev/ttyUSB0", true, "serial:/dev/ttyUSB0:115200"},
      {"serial:/dev/ttyUSB0:9600", true, "serial:/dev/ttyUSB0:9600"},
      {"serial:/dev/ttyUSB0:12345", false, ""},
      {"serial:", false, ""},
      {"pipe:x", false, ""},
  };
  for (auto& c : cases) {
    std::string error;
    auto spec = parseLinkSpec(c.text, error);
    EXPECT_EQ(spec.has_value(), c.ok) << c.text;
    if (spec)
      EXPECT_EQ(spec->text(), c.canonical) << c.text;
    else
      EXPECT_FALSE(error.empty()) << c.text;
  }
}

}  // namespace
}  // namespace zel::devices
