/*
 * Maps an item number to the top left corner of its overlay and pairs that mapping with the
 * standard volume picture numbers.
 */
#include "overlay/overlay_position.h"

namespace overlay {

namespace {
constexpr int kDiscPad = 3;
constexpr int kVolumeBar = 19;
constexpr int kVolumeBox = 20;
constexpr int kPanelWarning = 26;
constexpr int kStandardVolumeBox = 126;
constexpr int kStandardVolumeBar = 117;
}  // namespace

POINT OverlayPosition(int item) {
  switch (item) {
    case kDiscPad:
    case kPanelWarning:
      return {0, 0};
    case kVolumeBar:
      return {145, 140};
    case kVolumeBox:
      return {165, 107};
    default:
      // Unlisted numbers, negative ones included, get this place instead of an error.
      return {10, 10};
  }
}

OverlayPictures StandardOverlayPictures() { return {kStandardVolumeBox, kStandardVolumeBar, OverlayPosition}; }

}  // namespace overlay
