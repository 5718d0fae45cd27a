/*
 * Ends the other running programs, writes three numbers to a version file and sends a fixed
 * six-byte frame to the SPI driver. The three functions share no state and do not call one
 * another. The first two answer with a bool, while a failed frame shows up only in the debug
 * output.
 */
#include "system_actions.h"

#include <cctype>
#include <cstring>
#include <string>

#include "ce/ce.h"

namespace {

// A name containing one of these is spared ("link.exe" too, as it always was).
constexpr const char* kSpared[] = {"nk.exe",         "filesys.exe",   "device.exe",  "gwes.exe",
                                   "naviupdate.exe", "cardflash.exe", "services.exe"};
constexpr BYTE kRestartFrame[6] = {0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3};

// Lowers its own copy of the name and searches anywhere in it, so "MyServices.exe" is spared
// through "services.exe". The unsigned char cast keeps bytes above 0x7F from reaching tolower as
// negative values.
bool spared(std::string name) {
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* s : kSpared)
    if (name.find(s) != std::string::npos) return true;
  return false;
}

}  // namespace

bool StopOtherPrograms() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    // The id test spares this process even when its executable has been renamed.
    if (spared(entry.szExeFile) || entry.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
    // A process that cannot be opened is passed over and does not change the result.
    if (!process) continue;
    TerminateProcess(process, 0);
    CloseHandle(process);
    Sleep(10);
  }
  CloseToolhelp32Snapshot(snapshot);
  return true;
}

bool WriteVersionFile(const char* cePath, const int32_t (&version)[3]) {
  BYTE bytes[12];
  // Low byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<BYTE>(static_cast<uint32_t>(version[i]) >> (8 * b));
  std::string temporary = std::string(cePath) + ".new~";
  HANDLE file = CreateFile(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok =
      WriteFile(file, bytes, sizeof bytes, &written, nullptr) && written == sizeof bytes && FlushFileBuffers(file);
  // CloseHandle stands first so that the handle is closed even after a failed write.
  ok = CloseHandle(file) && ok;
  if (!ok || !MoveFileEx(temporary.c_str(), cePath, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(temporary.c_str());
    return false;
  }
  return true;
}

void SendRestartFrame() {
  HANDLE spi = CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (!WriteFile(spi, kRestartFrame, sizeof kRestartFrame, &written, nullptr) || written != sizeof kRestartFrame)
    OutputDebugString("[CARDFLASH] the restart frame could not be written\n");
  if (spi != INVALID_HANDLE_VALUE) CloseHandle(spi);
}
