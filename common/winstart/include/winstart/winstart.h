// The start of a small window program (the link manager, the link-stop tool, the
// navigation launcher): the single-instance claim, the window class, the message loop
// (also the on-screen display's and the outside stand-ins').
// Window thread only.
#pragma once
#include "ce/ce.h"

// Takes the named mutex `name` for the life of the process. False when another
// instance holds it: that instance's window of class `name` is brought to the front
// and the program ends with `exitCode` -1, or 0 when it has no such window.
bool ClaimSingleInstance(const char* name, int& exitCode);

// A class redrawn on size changes, with the arrow cursor and a white background.
bool RegisterPlainClass(HINSTANCE instance, const char* name, WNDPROC procedure);

// Dispatches the thread's messages, those `accelerators` translate excepted, until the
// quit message; its code.
int RunMessageLoop(HWND window, HACCEL accelerators);
