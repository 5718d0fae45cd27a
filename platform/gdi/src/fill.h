// Solid fills in surface coordinates, shared by the shape, blit and text calls.
#pragma once
#include "device_context.h"

namespace ce::gdi {

// Fills the part of `surfaceRect` inside the DC's clip and records the damage.
void fillSurface(DeviceContext& dc, RECT surfaceRect, uint32_t pixel);
// Same for a logical rectangle.
void fillLogical(DeviceContext& dc, const RECT& logical, uint32_t pixel);

}  // namespace ce::gdi
