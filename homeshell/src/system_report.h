// The texts of the system information: the serial as shown, the two columns of the
// System Information screen, and Examine.txt, a sequence of zero-padded blocks.
// Pure; the folder listing comes from the caller.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ce/types.h"
#include "state_files.h"

inline constexpr const char* SOFTWARE_VERSION = "ZEV_OZUZ V0.9.58 07/12/06";
inline constexpr const char* EXAMINE_FILE = "\\ResidentFlash\\Examine.txt";
inline constexpr const char* EXAMINE_CARD_FILE = "\\Storage Card\\Examine.txt";
inline constexpr const char* NAVIGATION_DATA_FOLDER = "\\ResidentFlash\\igo";
inline constexpr size_t EXAMINE_HEADER_BLOCK = 1024;
inline constexpr size_t EXAMINE_LISTING_BLOCK = 4096;
inline constexpr DWORD ENTRY_DIRECTORY = 0x10;

// One entry of a folder as the file system enumerates it; the name in UTF-8.
struct FolderEntry {
  std::string name;
  DWORD attributes;
  DWORD sizeLow;
};
// The entries of a folder (its CE path); nothing when it cannot be read.
using FolderLister = std::function<std::optional<std::vector<FolderEntry>>(const std::string& folder)>;

// The identification bytes up to the first zero, then " \n", cut to 32 characters
// when the 15th is a letter and to 30 otherwise. The bytes are the system's ANSI
// code page, Latin-1 here; the result is UTF-8.
std::string SerialText(std::span<const uint8_t, IDENT_SIZE> ident);

// Versions and memory as the system reports them.
struct SystemFigures {
  bool ceOsVersion = false;  // the platform is the Windows CE one
  DWORD major = 0, minor = 0;
  DWORD totalPhys = 0, availPhys = 0;
  DWORD storeSize = 0, storeFree = 0;
};
struct SysInfoColumns {
  std::string labels;
  std::string values;
};
SysInfoColumns SysInfoText(const SystemFigures& figures, const std::string& osVersion, const std::string& radioVersion,
                           const std::string& serialText);

struct ExamineFacts {
  std::string osVersion;
  std::string radioVersion;
  std::string serialText;
  uint64_t flashFreeBytes = 0;
};
// The whole report in the ANSI code page: the header block, then the listing of the
// navigation data folder (none without the folder), sub-folders first. A folder's lines that do not fit one
// block go on in the next ones, never split.
std::vector<uint8_t> BuildExamineReport(const ExamineFacts& facts, const FolderLister& list);
