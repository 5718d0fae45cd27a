#pragma once
#include <cstdint>
#include <vector>

namespace art {

// A short key click as a RIFF WAVE file (PCM, 16 bit, mono, 22050 Hz).
std::vector<std::uint8_t> synthesiseClick();

}  // namespace art
