/*
 * Translates between source names and their one-byte masks through a single table, read in one
 * direction by parseSource and in the other by sourceName.
 */
#include "source_names.h"

#include <cctype>
#include <string>

namespace zel::mcu {

namespace {
constexpr struct {
  std::string_view name;
  uint8_t mask;
} kSources[] = {{"media", kSourceMedia}, {"radio", kSourceRadio}, {"disc", kSourceDisc}, {"av", kSourceAv}};
}  // namespace

std::optional<uint8_t> parseSource(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& s : kSources)
    if (s.name == lower) return s.mask;
  if (lower == "dvd") return kSourceDisc;
  // Only these four spellings are accepted as numbers, so stoi gets valid hex and the result fits
  // a byte.
  if (lower == "0x80" || lower == "0x40" || lower == "0x20" || lower == "0x08")
    return static_cast<uint8_t>(std::stoi(lower, nullptr, 16));
  return std::nullopt;
}

std::string_view sourceName(uint8_t mask) {
  for (const auto& s : kSources)
    if (s.mask == mask) return s.name;
  return "none";
}

}  // namespace zel::mcu
