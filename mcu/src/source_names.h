#pragma once
// Names of the audio sources as people type them ("radio") and as the link carries them (0x40).
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::mcu {

inline constexpr uint8_t kSourceMedia = 0x80;
inline constexpr uint8_t kSourceRadio = 0x40;
inline constexpr uint8_t kSourceDisc = 0x20;
inline constexpr uint8_t kSourceAv = 0x08;

std::optional<uint8_t> parseSource(std::string_view name);
std::string_view sourceName(uint8_t mask);  // "media", "radio", "disc", "av" or "none"

}  // namespace zel::mcu
