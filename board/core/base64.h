// Standard base64 with padding: file contents and pictures in JSON lines.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::board {

std::string base64Encode(std::span<const uint8_t> bytes);
// Nothing for text that is not base64.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace zel::board
