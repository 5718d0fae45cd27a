/*
 * Builds a signed image in memory and checks that it verifies whole, and that single-bit changes,
 * a cut end or a different key make it fail. The helper follows the order a reader needs: parse
 * the header, feed the payload in pieces, then verify with the public key.
 */
#include "package/os_image.h"

#include <gtest/gtest.h>

namespace package {
namespace {

struct Image {
  PublicKey pub;
  SecretKey secret;
  std::vector<uint8_t> bytes;
  Image() {
    makeKeyPair(pub, secret);
    bytes = makeOsImage(1, 6, std::string(300'000, 'k'), secret);
  }
  bool verifies(const std::vector<uint8_t>& image, size_t piece = 4096) {
    auto header = parseOsImageHeader(image.data(), image.size());
    // A damaged header may already fail to parse, so a corrupt image counts as refused at either
    // stage.
    if (!header) return false;
    OsImageVerifier v(*header);
    // Only bytes after the header are fed here, and the last piece is cut to what remains: 300,000
    // bytes make 73 pieces of 4096 and one of 992.
    for (size_t at = kOsImageHeaderSize; at < image.size(); at += piece)
      v.update(image.data() + at, std::min(piece, image.size() - at));
    return v.verify(pub);
  }
};

TEST(OsImage, ASignedImageVerifiesInAnyPieces) {
  Image image;
  auto header = parseOsImageHeader(image.bytes.data(), image.bytes.size());
  ASSERT_TRUE(header);
  // The major number 1 is in the high byte and the minor number 6 in the low one.
  EXPECT_EQ(header->version(), 0x0106);
  EXPECT_EQ(header->payloadSize, 300'000u);
  EXPECT_TRUE(image.verifies(image.bytes));
  EXPECT_TRUE(image.verifies(image.bytes, 7));
}

TEST(OsImage, RefusesEveryCorruptImage) {
  Image image;
  struct Case {
    const char* what;
    size_t at;
  } flips[] = {{"magic", 0}, {"version", 9}, {"length", 16}, {"signature", 40}, {"payload", 200'000}};
  for (const auto& c : flips) {
    auto bad = image.bytes;
    bad[c.at] ^= 1;
    EXPECT_FALSE(image.verifies(bad)) << c.what;
  }
  auto cut = image.bytes;
  cut.pop_back();
  EXPECT_FALSE(image.verifies(cut)) << "short";
  Image other;
  EXPECT_FALSE(other.verifies(image.bytes)) << "another key";
  EXPECT_FALSE(parseOsImageHeader(image.bytes.data(), kOsImageHeaderSize - 1));
}

}  // namespace
}  // namespace package
