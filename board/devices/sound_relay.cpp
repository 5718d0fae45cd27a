#include "devices/sound_relay.h"

#include <cstring>

#include "core/base64.h"
#include "web/page_extensions.h"

namespace zel::devices {

namespace {
const char* const kScript = R"JS(
(() => {
  let played = 0;
  window.zelSoundsPlayed = () => played;
  function listen() {
    window.zelOnMessage((m) => {
      if (!m.sound) return;
      played++;
      // A page nobody has clicked yet may not be allowed to play: the sound is lost, not the page.
      new Audio('data:audio/wav;base64,' + m.sound.wave).play().catch(() => {});
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
  else listen();
})();
)JS";
}  // namespace

std::string base64(std::span<const uint8_t> bytes) { return board::base64Encode(bytes); }

bool isWaveImage(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

void installSoundRelay() { web::registerPageScript("sound", kScript); }

void relaySound(std::span<const uint8_t> wave) { web::broadcastToPages({{"sound", {{"wave", base64(wave)}}}}); }

}  // namespace zel::devices
