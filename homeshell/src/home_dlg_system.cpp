// The shell's effects on the system itself: folders and files of the flash, versions
// and memory, the navigation engine, the restart, and the checked update program.
#include "home_dlg.h"
#include "package/card_package.h"
#include "shell_constants.h"
#include "system_control.h"

namespace {

// The checked copy of the card's update program.
constexpr const char* VERIFIED_UPDATE_PROGRAM = "\\ResidentFlash\\cardflash.exe";

}  // namespace

// FALSE as the last argument lets the copy replace an existing target.
bool CHomeDlg::CopyStateFile(const std::string& fromCePath, const std::string& toCePath) {
  return CopyFile(fromCePath.c_str(), toCePath.c_str(), FALSE) != FALSE;
}

bool CHomeDlg::DeleteStateFile(const std::string& cePath) { return DeleteFile(cePath.c_str()) != FALSE; }

std::optional<std::vector<FolderEntry>> CHomeDlg::ListFolder(const std::string& ceFolder) {
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile((ceFolder + "\\*.*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    // An empty list means that nothing matched; every other error gives no list at all, so a
    // caller can tell an empty folder from one that could not be read.
    if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES)
      return std::vector<FolderEntry>{};
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  // FindFirstFile has already filled in the first entry, so it is stored before the next is asked
  // for. Folders are listed too, with their attributes.
  do entries.push_back({found.cFileName, found.dwFileAttributes, found.nFileSizeLow});
  while (FindNextFile(find, &found));
  FindClose(find);
  return entries;
}

uint64_t CHomeDlg::FlashBytesFree() {
  ULARGE_INTEGER freeToCaller{}, total{}, totalFree{};
  // A failed query counts as no free space.
  if (!GetDiskFreeSpaceEx(FLASH_ROOT, &freeToCaller, &total, &totalFree)) return 0;
  return freeToCaller.QuadPart;
}

SystemFigures CHomeDlg::ReadSystemFigures() {
  SystemFigures figures;
  OSVERSIONINFO version{};
  // The size must be filled in before the call, which rejects the structure without it.
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionEx(&version)) {
    figures.ceOsVersion = version.dwPlatformId == VER_PLATFORM_WIN32_CE;
    figures.major = version.dwMajorVersion;
    figures.minor = version.dwMinorVersion;
  }
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof(memory);
  GlobalMemoryStatus(&memory);
  figures.totalPhys = memory.dwTotalPhys;
  figures.availPhys = memory.dwAvailPhys;
  STORE_INFORMATION store{};
  // If the query fails, the store figures keep the start values of SystemFigures.
  if (GetStoreInformation(&store)) {
    figures.storeSize = store.dwStoreSize;
    figures.storeFree = store.dwFreeSize;
  }
  return figures;
}

void CHomeDlg::EndNavigationEngine() { KillNavigationEngine(); }

void CHomeDlg::RequestRestart() { SendRebootFrame(); }

// The caller gets the path of the copy in flash, not the one on the card, so what it starts is the
// file that was checked, whatever the card holds by then.
std::optional<std::string> CHomeDlg::VerifiedUpdateProgram(const std::string& cardPath, std::string* why) {
  if (!package::CopyVerifiedCardFile(cardPath, VERIFIED_UPDATE_PROGRAM, why)) return std::nullopt;
  return std::string(VERIFIED_UPDATE_PROGRAM);
}
