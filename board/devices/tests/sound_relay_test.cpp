/*
 * Checks two byte helpers of the sound relay: the base64 encoder and the test for a RIFF/WAVE
 * header.
 */
#include "devices/sound_relay.h"

#include <gtest/gtest.h>

#include <string>

namespace zel::devices {
namespace {

// The span points into `s` and owns nothing. A temporary string lives until the end of the full
// expression, which covers the call under test.
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Base64, PadsEveryTailLength) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (auto& [in, out] : cases) EXPECT_EQ(base64(bytesOf(in)), out) << in;
}

TEST(WaveImage, OnlyARiffWaveHeaderPasses) {
  // The explicit length of 12 keeps the zero bytes; without it the string would end at the first
  // one.
  EXPECT_TRUE(isWaveImage(bytesOf(std::string("RIFF\x04\0\0\0WAVE", 12))));
  EXPECT_FALSE(isWaveImage(bytesOf(std::string("RIFF\x04\0\0\0AVI ", 12))));
  EXPECT_FALSE(isWaveImage(bytesOf("RIFF")));
  EXPECT_FALSE(isWaveImage(bytesOf("")));
}

}  // namespace
}  // namespace zel::devices
