/*
 * Builds a complete 16-bit mono PCM WAV file in memory: a 44-byte header, then a computed,
 * decaying click. The header's sizes are derived from kSamples before any sample exists, so the
 * loop has to append exactly that many.
 */
#include "art/wave.h"

#include <cmath>
#include <string_view>

namespace art {
namespace {

void put(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// RIFF numbers are little-endian; shifting gives that order on any host.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

std::vector<std::uint8_t> synthesiseClick() {
  constexpr std::uint32_t kRate = 22050;
  // Integer division turns 661.5 into 661 samples, hence 1322 data bytes and a RIFF size field of
  // 1358.
  constexpr std::uint32_t kSamples = kRate * 30 / 1000;  // 30 ms
  constexpr double kPi = 3.14159265358979323846;
  std::vector<std::uint8_t> out;
  put(out, "RIFF");
  put32(out, 36 + kSamples * 2);
  put(out, "WAVE");
  put(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  put(out, "data");
  put32(out, kSamples * 2);
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    double t = double(i) / kRate;
    // A short tick: a high partial over a lower body, both dying away within a few ms.
    double v = std::exp(-t * 380) * (0.7 * std::sin(2 * kPi * 3200 * t) + 0.3 * std::sin(2 * kPi * 1100 * t));
    // The weights add up to 1 and the envelope never exceeds 1, so the result stays within ±26000
    // and fits 16 bits.
    auto sample = std::int16_t(std::lround(v * 26000));
    put16(out, std::uint16_t(sample));
  }
  return out;
}

}  // namespace art
