// Sounds the programs play (PlaySound of a WAVE image from memory) go to the
// simulator page, which plays them; the board itself has no speaker.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace zel::devices {

// Standard base64 with padding, as a data: URL wants it.
std::string base64(std::span<const uint8_t> bytes);

// "RIFF", size, "WAVE": what a page can play. Programs are not trusted to have checked.
bool isWaveImage(std::span<const uint8_t> bytes);

// Registers the page's sound player; call once while the module installs.
void installSoundRelay();
// Hands a WAVE image to every open page.
void relaySound(std::span<const uint8_t> wave);

}  // namespace zel::devices
