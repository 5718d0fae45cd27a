// Where the last touch landed on the screen, for GetCursorPos.
#pragma once
#include "ce/types.h"

namespace ce::win {

void noteTouch(POINT screenPoint);

}  // namespace ce::win
