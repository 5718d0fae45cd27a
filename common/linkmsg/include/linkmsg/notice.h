// A message box that does not hold up the caller: it is shown from a thread of its
// own, one at a time per process; a notice raised while one is up goes to the
// debug output only.
#pragma once
#include "ce/types.h"

void ShowNotice(HWND owner, const char* text);
