// The runtime calls every full-screen dialog program makes the same way: its window
// class copied from the system dialog class, the running instance raised, touch
// points, icons and the full-screen move. Window thread only.
#pragma once
#include "ce/ce.h"

namespace skin {

// The system dialog class under `windowClass`, so that others find the window by class.
void RegisterDialogClass(const char* windowClass);
// Shown normally and made the foreground window; null stays null.
HWND Raise(HWND window);
// The running window of class `windowClass`, raised; null when none runs.
HWND RaiseByClass(const char* windowClass);
// The program's resources; null before the application object exists.
HINSTANCE ProgramInstance();
// The program's main window from now on; nothing before the application object exists.
void SetMainWindow(HWND window);
// The point of a touch message.
POINT TouchPoint(LPARAM lParam);
// `icon` as both the big and the small icon.
void SetIcons(HWND window, HICON icon);
// Moved to cover the whole screen, without a repaint.
void FillScreen(HWND window);

}  // namespace skin
