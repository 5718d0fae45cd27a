/*
 * Checks that base64 text decodes to the bytes it was made from and that malformed text is
 * refused.
 */
#include <gtest/gtest.h>

#include "core/base64.h"

namespace zel::board {
namespace {

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EveryLengthComesBackWhole) {
  std::vector<uint8_t> bytes;
  // Covers lengths 0 to 259, the empty input first, and so each padding case.
  for (int n = 0; n < 260; ++n) {
    auto text = base64Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(base64Decode(text), bytes) << n;
    bytes.push_back(static_cast<uint8_t>(n * 37));
  }
  EXPECT_EQ(base64Decode("Zm9vYmE="), bytesOf("fooba"));
}

TEST(Base64, TextThatIsNotBase64IsRefused) {
  // Covers missing padding, a foreign character, padding too early and data after the padding.
  for (const char* text : {"Zm9", "Zm9v!mFy", "Zm=vYmFy", "=m9v", "Zm9vYm=y", "Zg==Zg=="})
    EXPECT_FALSE(base64Decode(text)) << text;
}

}  // namespace
}  // namespace zel::board
