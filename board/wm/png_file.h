// Screenshots: 0x00RRGGBB pixels written as an 8-bit RGB PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zel::wm {

// False with a reason in `error` when the file cannot be written.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error);
// Fast trades size for time: for pictures read back at once, as the page's live frames.
enum class PngSpeed { Small, Fast };
// The PNG file in memory (for the page and the control API).
std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height, PngSpeed speed = PngSpeed::Small);
// Reads an RGB or RGBA PNG back into 0x00RRGGBB pixels (used by tests and `zel` checks).
bool readPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace zel::wm
