// Pictures shown on the video overlay, where black (0, 0, 0) is the transparent key: no
// overlay picture uses pure black anywhere in its artwork.
#pragma once
#include <functional>
#include <string>

#include "art/control_pad.h"
#include "art/program.h"

namespace art {

enum class OverlayTone {
  Status,   // blue letters with a white outline
  Lasting,  // orange letters (the mute items that stay up)
};

Picture overlayText(int id, int width, int height, std::string text, OverlayTone tone = OverlayTone::Status);
Picture overlayScreenPicture(int id, std::string note, std::function<void(Painter&)> draw);  // 480 x 272
Picture volumeBoxPicture(int id);  // 150 x 58, titled VOLUME, bar slot 128 x 20 at (11, 27)
Picture volumeBarPicture(int id);  // 128 x 20, orange

enum class Medium { Disc = 1, Case = 2, Card = 3 };
void mediumIcon(Painter& p, Rect r, Medium medium, Rgb colour);

void controlPad(Painter& p, const ControlPadLayout& pad);
Picture naviVoiceLitPicture(int id, int width, int height);

}  // namespace art
