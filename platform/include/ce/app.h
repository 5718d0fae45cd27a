// Program entry. A program defines WinMain; the runtime's main() connects to the
// board named by ZEL_BOARD first and refuses to run outside one.
#pragma once
#include "ce/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int showCommand);
