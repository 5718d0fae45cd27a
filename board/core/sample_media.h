// A few sample sounds and pictures in the device image, so that the music player and
// the picture viewer have something to play and show: "\ResidentFlash\Music",
// "\ResidentFlash\Pictures", and the same folders on the example card. Files already
// there (a user's own, of the same name) are kept.
#pragma once
#include <string>

namespace zel::board {

bool layoutSampleMedia(const std::string& root, bool onExampleCard, std::string& error);

}  // namespace zel::board
