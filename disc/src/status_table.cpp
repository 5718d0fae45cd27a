/*
 * Looks statuses up in the overlay item table and gives the overlay module the volume box pictures
 * together with placeOf, which it can ask for a position.
 */
#include "status_table.h"

#include "disc/layout.h"

namespace disc {

namespace {
const OverlayItem* itemOf(int status) {
  for (const OverlayItem& item : kOverlayItems)
    if (item.status == status) return &item;
  return nullptr;
}

// A status that has no table entry is placed at (10, 10).
POINT placeOf(int status) {
  const OverlayItem* item = itemOf(status);
  return item ? POINT{item->x, item->y} : POINT{10, 10};
}
}  // namespace

std::optional<int> StatusPictureId(int status) {
  const OverlayItem* item = itemOf(status);
  return item ? std::optional<int>(item->picture) : std::nullopt;
}

overlay::OverlayPictures DiscOverlayPictures() { return {IDB_VOLUME_BOX, IDB_VOLUME_BAR, placeOf}; }

}  // namespace disc
