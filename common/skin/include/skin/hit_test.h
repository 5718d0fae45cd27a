// Button tables: which entry a touch hits, and which picture shows it pressed.
#pragma once
#include <initializer_list>
#include <optional>
#include <span>

#include "art/layout_types.h"
#include "ce/types.h"

namespace skin {

inline constexpr int kNoButton = -1;

// The first index, from 0 up, whose rectangle contains the point (left and top edges
// inside, right and bottom outside); `skipped` indices are never hit.
int HitTest(std::span<const art::Button> table, POINT point, std::initializer_list<int> skipped = {});

// Where an index's pressed picture goes: at its rectangle's top-left corner. None for
// an index out of the table or without a picture.
struct PressedPicture {
  int bitmap;
  POINT at;
};
std::optional<PressedPicture> PressButton(std::span<const art::Button> table, int index);

}  // namespace skin
