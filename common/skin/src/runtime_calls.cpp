/*
 * Starts programs and opens existing devices through Win32 calls, passing a failure back as false
 * or as the handle value CreateFile returned.
 */
#include "skin/runtime_calls.h"

namespace skin {

namespace {

bool startProcess(const char* cePath, char* commandLine) {
  PROCESS_INFORMATION started{};
  if (!CreateProcess(cePath, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started))
    return false;
  // Closing the handles leaves the new process running; it drops this process's references to it.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
  return true;
}

}  // namespace

bool StartProgram(const std::string& cePath) { return startProcess(cePath.c_str(), nullptr); }

bool StartProgram(const std::string& cePath, const std::string& commandLine) {
  // CreateProcess takes a writable command line, hence the local copy.
  std::string arguments = commandLine;
  return startProcess(cePath.c_str(), arguments.data());
}

HANDLE OpenDevice(const char* name) {
  return CreateFile(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                    nullptr);
}

}  // namespace skin
