// The window procedure of the system "Dialog" class and of every copy of it: it hands
// each message to the CeDialog object the window was created for.
#pragma once
#include "ce/window.h"

namespace ce::dialog {

// Where the dialog class keeps its CeDialog object among the extra window bytes.
inline constexpr int kObjectOffset = 16;

LRESULT DefDialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace ce::dialog
