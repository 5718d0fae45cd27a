// Bytes as hexadecimal text, as the control API carries records.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::proto {

std::string toHex(std::span<const uint8_t> bytes);
// "0A ff 3c", "0a:ff:3c" or "0aff3c"; nothing when malformed (odd digits, other characters).
std::optional<std::vector<uint8_t>> parseHex(std::string_view text);

}  // namespace zel::proto
