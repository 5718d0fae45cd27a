// Overlay ops: the hardware overlay planes of the display controller, laid over the
// windows by the board's compositor. A plane's pixels live in the client and are
// passed whole when they change. Fields in codec order; "-> " gives the reply's
// fields after the error code. A rectangle is i32 left, top, right, bottom.
#pragma once
#include "proto/ops.h"

namespace zel::proto::overlay {

// Format bits, as Caps offers them and Create asks for one.
constexpr uint32_t kRgb555 = 1;
constexpr uint32_t kRgb565 = 2;
constexpr uint32_t kUyvy = 4;
constexpr uint32_t kYuy2 = 8;

// -> u32 format bits offered, u32 alignSizeSrc, u32 alignSizeDest (0: none), u8 sourceColourKey
constexpr Op Caps = kGdiBase + 0x100;
// u32 format bit, i32 width, i32 height -> u32 plane. ERROR_NOT_SUPPORTED when the
// format is not offered, ERROR_INVALID_PARAMETER for a size outside 1 ... 4096.
constexpr Op Create = kGdiBase + 0x101;
// u32 plane, i32 pitch, bytes pixels (pitch x height; a plane of another process is refused)
constexpr Op Pixels = kGdiBase + 0x102;
// u32 plane, u8 show, rect source, rect dest, u8 colourKey, u32 keyColour (0x00RRGGBB)
constexpr Op Update = kGdiBase + 0x103;
// notice: u32 plane
constexpr Op Destroy = kGdiBase + 0x104;

}  // namespace zel::proto::overlay
