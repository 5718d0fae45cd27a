/*
 * Recognises WAVE images and sends them in base64 to the pages, where a registered script handles
 * the sound.
 */
#include "devices/sound_relay.h"

#include <cstring>

#include "core/base64.h"
#include "devices/page_scripts.h"
#include "web/page_extensions.h"

namespace zel::devices {

std::string base64(std::span<const uint8_t> bytes) { return board::base64Encode(bytes); }

bool isWaveImage(std::span<const uint8_t> bytes) {
  // The length is tested first so both compares stay in bounds; the size in bytes 4 to 7 is not
  // checked.
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

void installSoundRelay() { web::registerPageScript("sound", std::string(page::soundJs())); }

void relaySound(std::span<const uint8_t> wave) { web::broadcastToPages({{"sound", {{"wave", base64(wave)}}}}); }

}  // namespace zel::devices
