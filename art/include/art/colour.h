/*
 * A colour whose comparison order, r then g then b, matches the order of its packed 0xRRGGBB key.
 */
#pragma once
#include <compare>
#include <cstdint>

namespace art {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  constexpr auto operator<=>(const Rgb&) const = default;
  constexpr std::uint32_t key() const { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
  // Bits above the low 24 are dropped.
  static constexpr Rgb fromKey(std::uint32_t k) {
    return {std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)};
  }
};

inline constexpr Rgb kBlack{0, 0, 0};

}  // namespace art
