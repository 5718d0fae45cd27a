/*
 * Thin wrappers over Win32 window calls; Invalidate marks the whole client area without erasing
 * it, and timers report through WM_TIMER.
 */
#include "skin/skin_window.h"

#include "ce/window.h"

namespace skin {

void Invalidate(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void StartTimer(HWND window, UINT id, UINT periodMs) { SetTimer(window, id, periodMs, nullptr); }

void StopTimer(HWND window, UINT id) { KillTimer(window, id); }

void CaptureTouch(HWND window) { SetCapture(window); }

void ReleaseTouch() { ReleaseCapture(); }

}  // namespace skin
