// The sending end of the surface socket (window.SurfaceSocket): a window's pixel
// memory goes over it as SCM_RIGHTS, since the board connection carries bytes only.
// One message per surface, the offer below with the memfd attached; the board answers
// one byte, 0 accepted, 1 refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "proto/schema.h"

namespace zel::proto {

struct SurfaceOffer {
  uint32_t hwnd = 0;
  int32_t width = 0;
  int32_t height = 0;
  ZEL_FIELDS(hwnd, width, height)
};
inline constexpr size_t kSurfaceOfferBytes = 12;

enum class SurfaceAnswer { Accepted, Refused, Broken };

// Blocks until the board answered; Broken when the socket failed (reconnect).
SurfaceAnswer passSurface(int socket, const SurfaceOffer& offer, int fd);

}  // namespace zel::proto
