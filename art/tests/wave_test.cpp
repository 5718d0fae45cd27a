/*
 * Reads the synthesised click at fixed offsets: a 44-byte header, then 16-bit samples, low byte
 * first.
 */
#include "art/wave.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The top byte is widened before its shift, so that 128 or more does not reach the sign bit of
// int.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(ClickSound, IsAShortPcmRiffWave) {
  std::vector<std::uint8_t> wav = art::synthesiseClick();
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out the 8 bytes of the tag and the size itself.
  EXPECT_EQ(u32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(wav[20], 1);  // PCM
  EXPECT_EQ(wav[22], 1);  // mono
  EXPECT_EQ(u32(wav, 24), 22050u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(wav, 40), wav.size() - 44);
  // Audible at the start, silent at the end.
  auto sample = [&](std::size_t i) { return std::int16_t(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8)); };
  int loudest = 0;
  // At 22050 samples a second, 40 samples are the first 1.8 ms.
  for (std::size_t i = 0; i < 40; ++i) loudest = std::max(loudest, std::abs(int(sample(i))));
  EXPECT_GT(loudest, 8000);
  EXPECT_LT(std::abs(int(sample((wav.size() - 44) / 2 - 1))), 200);
}

}  // namespace
