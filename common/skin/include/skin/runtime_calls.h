// Runtime calls the windowed programs make alike: starting another program and
// opening a device. Any thread.
#pragma once
#include <string>

#include "ce/ce.h"

namespace skin {

// Started with no command line; the new process's handles are closed at once.
bool StartProgram(const std::string& cePath);
// Started with `commandLine` (the call gets a copy it may write to).
bool StartProgram(const std::string& cePath, const std::string& commandLine);

// Opened for reading and writing, shared both ways; INVALID_HANDLE_VALUE when absent.
HANDLE OpenDevice(const char* name);

}  // namespace skin
