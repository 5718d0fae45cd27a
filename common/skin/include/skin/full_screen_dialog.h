// The window side shared by the full-screen dialog programs: their class, the running
// instance brought forward, and the window made full-screen in front.
#pragma once
#include "ce/window.h"

namespace skin {

// The system dialog class under the program's own name, so that others find it by class.
void RegisterDialogClass(const char* windowClass);
// Shown normally and made the foreground window; null stays null.
HWND Raise(HWND window);
// Title, big and small icon, foreground, and the whole screen at (0, 0).
void TakeFullScreen(HWND window, const char* title, HICON icon);

}  // namespace skin
