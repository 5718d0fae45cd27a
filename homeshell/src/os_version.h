// The operating-system image version as the board's link device reports it.
#pragma once
#include <cstdint>
#include <span>
#include <string>

inline constexpr uint32_t SPI_IMAGE_VERSION_CONTROL = 0x40074;
inline constexpr size_t SPI_IMAGE_VERSION_SIZE = 4;

// "%02d.%02d" of bytes 0 and 1; empty when the device gave fewer than two bytes.
std::string FormatOsVersion(std::span<const uint8_t> reported);
