// Where an item's picture is shown (the top-left of the overlay's destination on the
// 480 x 272 screen) and which pictures make the volume box: each program that uses
// the overlay says so from its own layout.
#pragma once
#include "ce/types.h"

namespace overlay {

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;

struct OverlayPictures {
  int volumeBox;  // drawn with the bar and the stored volume
  int volumeBar;
  POINT (*place)(int item);
};

// The places of the on-screen display's items: 3 and 26 full screen, 19 and 20 their
// own, every other item (10, 10).
POINT OverlayPosition(int item);
// The on-screen display's pictures, for callers that name none.
OverlayPictures StandardOverlayPictures();

}  // namespace overlay
