// The window side of a skinned screen: redraw requests, timers and touch capture.
#pragma once
#include "ce/types.h"

namespace skin {

// The whole window, never erased first; requests before the next paint merge.
void Invalidate(HWND window);
// A repeating timer; starting an id that runs restarts it.
void StartTimer(HWND window, UINT id, UINT periodMs);
void StopTimer(HWND window, UINT id);
// Every touch message goes to `window` from press to release.
void CaptureTouch(HWND window);
void ReleaseTouch();

}  // namespace skin
