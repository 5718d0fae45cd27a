// Audio sources and the media the unit holds (1 disc, 2 case, 3 card).
#include "model_impl.h"

namespace zel::mcu {

bool Model::Impl::mediumPresent(uint8_t medium) const {
  switch (medium) {
    case 1:
      return disc;
    case 2:
      return caseMedium;
    case 3:
      return card;
    default:
      return false;
  }
}

uint8_t Model::Impl::firstMedium() const {
  for (uint8_t m = 1; m <= 3; ++m)
    if (mediumPresent(m)) return m;
  return 0;
}

void Model::Impl::selectSource(uint8_t mask, uint8_t medium) {
  if (mask == kSourceDisc) {
    if (medium == 0) medium = mediumPresent(stored.medium) ? stored.medium : firstMedium();
    if (!mediumPresent(medium)) {
      log("disc source refused: medium " + std::to_string(medium) + " is not present");
      return;
    }
    if (medium != stored.medium) player = DiscStatus{};
    stored.medium = medium;
    player.medium = medium;
    // A medium starts playing when it becomes the source, as the mechanism does.
    if (!player.playing) player.playing = true;
  }
  stored.source = mask;
  markDirty();
  sendSourceReport();
  sendTunerStatus();
  sendAudioStatus();
}

void Model::Impl::cycleSource() {
  static constexpr uint8_t kOrder[] = {kSourceMedia, kSourceRadio, kSourceDisc, kSourceAv};
  size_t at = 0;
  while (at < std::size(kOrder) && kOrder[at] != stored.source) ++at;
  for (size_t i = 1; i <= std::size(kOrder); ++i) {
    const uint8_t next = kOrder[(at + i) % std::size(kOrder)];
    if (next == kSourceDisc && firstMedium() == 0) continue;
    selectSource(next, 0);
    return;
  }
}

void Model::Impl::setMediumPresent(uint8_t medium, bool present) {
  if (medium == 1) disc = present;
  if (medium == 2) caseMedium = present;
  if (medium == 3) card = present;
  if (!present && stored.medium == medium) {
    // The disc viewer sees a status without its medium and hands the source back itself.
    player = DiscStatus{};
    stored.medium = firstMedium();
    player.medium = stored.medium;
    markDirty();
    if (stored.source == kSourceDisc && stored.medium != 0) sendSourceReport();
  }
  sendTunerStatus();
}

}  // namespace zel::mcu
