/*
 * Walks one snapshot of the running processes and terminates those whose executable name contains
 * the engine's name in any letter case.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "ce/ce.h"
#include "system_control.h"

namespace {
// Must be written in lower case, because process names are lowered before they are searched for
// it.
constexpr const char* kEngineName = "igopna.exe";

std::string lowerCase(const char* text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}
}  // namespace

void KillNavigationEngine() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE || snapshot == nullptr) {
    MessageBox(nullptr, "invalid handle", nullptr, MB_OK);
    return;
  }
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  // The walk goes on after a match, so several running instances are all tried.
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lowerCase(entry.szExeFile).find(kEngineName) == std::string::npos) continue;
    if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID)) {
      TerminateProcess(process, 0);
      CloseHandle(process);
      Sleep(10);
    }
  }
  CloseToolhelp32Snapshot(snapshot);
}
