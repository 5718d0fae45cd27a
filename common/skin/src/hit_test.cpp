/*
 * Looks up touches in button tables by index, and the pressed picture that belongs to an index.
 */
#include "skin/hit_test.h"

#include <algorithm>

namespace skin {

// Where rectangles overlap the lower index wins; skipping it lets the touch reach the one beneath.
int HitTest(std::span<const art::Button> table, POINT point, std::initializer_list<int> skipped) {
  for (size_t i = 0; i < table.size(); ++i) {
    const int index = static_cast<int>(i);
    if (std::find(skipped.begin(), skipped.end(), index) != skipped.end()) continue;
    if (table[i].rect.contains(point.x, point.y)) return index;
  }
  return kNoButton;
}

std::optional<PressedPicture> PressButton(std::span<const art::Button> table, int index) {
  // The sign is tested before the cast, so kNoButton from HitTest can be passed straight in.
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return std::nullopt;
  const art::Button& button = table[static_cast<size_t>(index)];
  if (button.pressed == art::kNoPicture) return std::nullopt;
  return PressedPicture{button.pressed, POINT{button.rect.left, button.rect.top}};
}

}  // namespace skin
