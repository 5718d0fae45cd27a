// The picture of an on-screen item, with the size the overlay is made at.
#pragma once
#include <optional>

#include "ce/types.h"
#include "overlay/overlay_position.h"

namespace hud {

struct OsdPictureSize {
  int picture;
  int width;
  int height;
};

// None for items without a picture (27) and numbers that are no item.
std::optional<int> OsdPictureId(int item);
// The size is the bitmap's own; none when the item has no picture or the bitmap is
// missing from `instance`'s resources.
std::optional<OsdPictureSize> OsdPictureOf(HINSTANCE instance, int item);
// The volume box, its bar and the items' places, from RidEvu's layout.
overlay::OverlayPictures OsdOverlayPictures();

}  // namespace hud
