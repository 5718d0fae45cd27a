// Where an on-screen item's picture is shown: the top-left of the overlay's
// destination on the 480 x 272 screen.
#pragma once
#include "ce/types.h"

namespace overlay {

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;

POINT OverlayPosition(int item);

}  // namespace overlay
