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

// Paint, erase, press and release as the full-screen windows answer them: `paint()`,
// nothing erased (each paint covers the screen), the touch point to `down` or `up`.
// False for any other message, which the window handles itself.
template <typename Paint, typename Down, typename Up>
bool AnswerPaintAndTouch(UINT msg, LPARAM lParam, LRESULT* answer, Paint paint, Down down, Up up) {
  *answer = 0;
  switch (msg) {
    case WM_PAINT:
      paint();
      return true;
    case WM_ERASEBKGND:
      *answer = TRUE;
      return true;
    case WM_LBUTTONDOWN:
      down(TouchPoint(lParam));
      return true;
    case WM_LBUTTONUP:
      up(TouchPoint(lParam));
      return true;
  }
  return false;
}

}  // namespace skin
