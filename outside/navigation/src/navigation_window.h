// The navigation main window: takes the keys the home shell passes on, the source
// change message, and ends the program on WM_DESTROY.
#pragma once
#include "ce/types.h"

namespace navigation {

inline constexpr const char* MAIN_WINDOW_CLASS = "iGO 2006";
// Posted by the home shell when the microcontroller leaves own media while
// navigation is current.
constexpr UINT SOURCE_CHANGED_MESSAGE = 0xC3;

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace navigation
