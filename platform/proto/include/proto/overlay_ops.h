// Overlay ops: the hardware overlay planes of the display controller, laid over the
// windows by the board's compositor. A plane's pixels live in the client and are
// passed whole when they change (see schema.h for the form).
#pragma once
#include <cstdint>
#include <vector>

#include "proto/ops.h"
#include "proto/schema.h"

namespace zel::proto::overlay {

// Format bits, as Caps offers them and Create asks for one.
constexpr uint32_t kRgb555 = 1;
constexpr uint32_t kRgb565 = 2;
constexpr uint32_t kUyvy = 4;
constexpr uint32_t kYuy2 = 8;

struct Caps {
  static constexpr Op id = kGdiBase + 0x100;
  static constexpr const char* name = "overlay.Caps";
  using Request = Empty;
  // Alignments are in pixels, 0: none.
  struct Reply {
    uint32_t formats = 0;
    uint32_t alignSizeSrc = 0;
    uint32_t alignSizeDest = 0;
    bool sourceColourKey = false;
    ZEL_FIELDS(formats, alignSizeSrc, alignSizeDest, sourceColourKey)
  };
};

// ERROR_NOT_SUPPORTED when the format is not offered, ERROR_INVALID_PARAMETER for a
// size outside 1 ... 4096.
struct Create {
  static constexpr Op id = kGdiBase + 0x101;
  static constexpr const char* name = "overlay.Create";
  struct Request {
    uint32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    ZEL_FIELDS(format, width, height)
  };
  struct Reply {
    uint32_t plane = 0;
    ZEL_FIELDS(plane)
  };
};

// pitch x height bytes; a plane of another process is refused.
struct Pixels {
  static constexpr Op id = kGdiBase + 0x102;
  static constexpr const char* name = "overlay.Pixels";
  struct Request {
    uint32_t plane = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> pixels;
    ZEL_FIELDS(plane, pitch, pixels)
  };
  using Reply = Empty;
};

// keyColour is 0x00RRGGBB.
struct Update {
  static constexpr Op id = kGdiBase + 0x103;
  static constexpr const char* name = "overlay.Update";
  struct Request {
    uint32_t plane = 0;
    bool show = false;
    Rect source;
    Rect dest;
    bool colourKey = false;
    uint32_t keyColour = 0;
    ZEL_FIELDS(plane, show, source, dest, colourKey, keyColour)
  };
  using Reply = Empty;
};

struct Destroy {
  static constexpr Op id = kGdiBase + 0x104;
  static constexpr const char* name = "overlay.Destroy";
  struct Request {
    uint32_t plane = 0;
    ZEL_FIELDS(plane)
  };
  using Reply = NoReply;
};

using Ops = OpList<Caps, Create, Pixels, Update, Destroy>;

}  // namespace zel::proto::overlay
