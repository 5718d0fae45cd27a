// Values of the core concern that both ends read, numbered as the API's sync.h,
// msgqueue.h and types.h (the runtime checks at build time that they agree): wait
// results and the endless timeout, queue flags, the exit code of a process still
// running, and the CE priority of a normal thread.
#pragma once
#include <cstdint>

namespace zel::proto::core {

inline constexpr uint32_t kWaitObject0 = 0x00000000u;
inline constexpr uint32_t kWaitAbandoned0 = 0x00000080u;
inline constexpr uint32_t kWaitTimeout = 0x00000102u;
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

inline constexpr uint32_t kQueueAlert = 0x00000001u;
inline constexpr uint32_t kQueueAllowBroken = 0x00000002u;
// Records the board pushes to a standing read end before it hears they were taken:
// what a reader that crashes can lose at most.
inline constexpr uint32_t kQueuePushWindow = 64;

inline constexpr uint32_t kStillActive = 0x00000103u;
inline constexpr int kNormalCePriority = 251;

}  // namespace zel::proto::core
