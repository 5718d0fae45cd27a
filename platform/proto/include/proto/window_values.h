// Values of the window concern that both ends read: the screen's size and, numbered
// as the API's window.h (the runtime checks at build time that the two agree), the
// messages the board posts itself (input, activation), the style bits its window
// manager acts on, and the message box types and answers of its system boxes.
#pragma once
#include <cstdint>

namespace zel::proto::window {

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;

inline constexpr uint32_t kWmActivate = 0x0006;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint64_t kMkLButton = 0x0001;
inline constexpr uint64_t kWaInactive = 0;
inline constexpr uint64_t kWaActive = 1;

inline constexpr uint32_t kStyleChild = 0x40000000u;
inline constexpr uint32_t kStyleVisible = 0x10000000u;
inline constexpr uint32_t kExStyleTopmost = 0x00000008u;
inline constexpr uint32_t kExStyleNoActivate = 0x08000000u;

inline constexpr uint32_t kBoxButtonsMask = 0x0000000Fu;
inline constexpr uint32_t kBoxYesNo = 0x00000004u;
inline constexpr uint32_t kBoxIdOk = 1;
inline constexpr uint32_t kBoxIdYes = 6;

}  // namespace zel::proto::window
