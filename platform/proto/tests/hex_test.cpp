/*
 * Checks which texts parseHex takes, and that toHex output parses back for all 256 byte values.
 */
#include <gtest/gtest.h>

#include "proto/hex.h"

namespace zel::proto {
namespace {

TEST(Hex, ParsesWithOrWithoutSeparatorsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<std::vector<uint8_t>> bytes;
  };
  // Empty text gives an empty list, not a refusal; "abc" leaves a digit unpaired and "0x10" stops
  // at the x.
  const Case cases[] = {
      {"0aff3c", std::vector<uint8_t>{0x0A, 0xFF, 0x3C}},
      {"0A FF 3c", std::vector<uint8_t>{0x0A, 0xFF, 0x3C}},
      {"0a:ff", std::vector<uint8_t>{0x0A, 0xFF}},
      {"", std::vector<uint8_t>{}},
      {"abc", std::nullopt},
      {"0g", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseHex(c.text), c.bytes) << c.text;
}

TEST(Hex, RoundTrips) {
  std::vector<uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(parseHex(toHex(all)), all);
}

}  // namespace
}  // namespace zel::proto
