// The sending end of the surface socket (window.SurfaceSocket): a window's pixel
// memory goes over it as SCM_RIGHTS, since the board connection carries bytes only.
// One message per surface, the offer below with the memfd attached; the board answers
// one byte, 0 accepted, 1 refused.
#pragma once
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "proto/schema.h"

namespace zel::proto {

struct SurfaceOffer {
  uint32_t hwnd = 0;
  int32_t width = 0;
  int32_t height = 0;
  ZEL_FIELDS(hwnd, width, height)
};
// Its fields are integers of fixed width, so its size on the wire is the sum of theirs.
inline constexpr size_t kSurfaceOfferBytes = []<class... Field>(std::type_identity<std::tuple<Field...>>) {
  static_assert((std::is_integral_v<std::remove_cvref_t<Field>> && ...), "the offer's fields have a fixed width");
  return (sizeof(std::remove_cvref_t<Field>) + ...);
}(std::type_identity<decltype(std::declval<const SurfaceOffer&>().fields())>{});

enum class SurfaceAnswer { Accepted, Refused, Broken };

// Blocks until the board answered; Broken when the socket failed (reconnect).
SurfaceAnswer passSurface(int socket, const SurfaceOffer& offer, int fd);

}  // namespace zel::proto
