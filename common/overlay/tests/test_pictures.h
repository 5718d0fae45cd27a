// The bitmap resources of the overlay tests, each with colours that survive 5-5-5
// and 5-6-5 unchanged.
#pragma once
#include <cstdint>

namespace overlay_test {

inline constexpr uint32_t kBoxColour = 0x000080;
inline constexpr uint32_t kBarColour = 0xF88000;
// 60 x 22: left half kLeftColour, right half kRightColour.
inline constexpr int kTwoColourPicture = 124;
inline constexpr uint32_t kLeftColour = 0x00F800;
inline constexpr uint32_t kRightColour = 0x0000F8;
// 4 x 2: white, white, black, black over black, black, white, white.
inline constexpr int kPairsPicture = 140;
// 4 x 1 each, solid: back buffer pictures (kChainFirst + 1 exists, + 2 does not).
inline constexpr int kChainFirst = 150;
inline constexpr uint32_t kChainFirstColour = 0xFFFFFF;
inline constexpr uint32_t kChainSecondColour = 0x000000;
inline constexpr int kMissingPicture = 199;

}  // namespace overlay_test
