/*
 * Turns item numbers into pictures, sizes and places by searching kOsdPictures. The size comes
 * from loading the bitmap itself, so a changed bitmap needs no second entry in the table.
 */
#include "osd_pictures.h"

#include "hud/layout.h"
#include "skin/skin_bitmap.h"

namespace hud {

std::optional<int> OsdPictureId(int item) {
  for (const OsdPicture& p : kOsdPictures)
    if (p.item == item) return p.picture == kNoPicture ? std::nullopt : std::optional<int>(p.picture);
  return std::nullopt;
}

std::optional<OsdPictureSize> OsdPictureOf(HINSTANCE instance, int item) {
  std::optional<int> id = OsdPictureId(item);
  if (!id) return std::nullopt;
  skin::SkinBitmap bitmap = skin::SkinBitmap::Load(instance, *id);
  if (!bitmap) return std::nullopt;
  return OsdPictureSize{*id, bitmap.Width(), bitmap.Height()};
}

namespace {
// Item 20 gives (165, 107); a number that is not in the table falls back to (10, 10).
POINT placeOf(int item) {
  for (const OsdPicture& p : kOsdPictures)
    if (p.item == item) return {p.x, p.y};
  return {10, 10};
}
}  // namespace

overlay::OverlayPictures OsdOverlayPictures() { return {IDB_VOLUME_BOX, IDB_VOLUME_BAR, placeOf}; }

}  // namespace hud
