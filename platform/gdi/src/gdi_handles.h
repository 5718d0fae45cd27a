// Handle table of the GDI objects of this process. Handles carry bit 29, so they never
// collide with board handles or the runtime's other local handles. Stock objects are
// permanent: deleting one succeeds and does nothing, as programs expect.
#pragma once
#include <memory>

#include "gdi_objects.h"

namespace ce::gdi {

// The stock 1x1 monochrome bitmap every memory DC starts with: one for all of them, so
// that a deleted DC leaves nothing behind in the table.
constexpr int kDefaultBitmap = 21;

void* addObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> findObject(const void* handle);
// False when unknown; stock objects stay and count as removed.
bool removeObject(const void* handle);
bool isStockObject(const void* handle);
void* stockObject(int index);

template <class T>
std::shared_ptr<T> objectAs(const void* handle) {
  return std::dynamic_pointer_cast<T>(findObject(handle));
}

}  // namespace ce::gdi
