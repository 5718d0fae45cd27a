// FindFirstFile / FindNextFile / FindClose. A search takes its snapshot of the
// folder when it starts and hands the entries out one by one.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "base/local_handle.h"
#include "ce/errors.h"
#include "ce/file.h"
#include "files/attributes.h"
#include "files/device_path.h"
#include "files/file_time.h"
#include "files/host_error.h"
#include "files/wildcard.h"

namespace {

using namespace ce;

// One running search: the entries found at its start and a position that only moves forward, so an
// entry is handed out once.
class FindSearch : public LocalObject {
 public:
  explicit FindSearch(std::vector<WIN32_FIND_DATA> entries) : entries_(std::move(entries)) {}
  bool next(WIN32_FIND_DATA& data) {
    // At the end the caller's `data` is left untouched.
    if (position_ >= entries_.size()) return false;
    data = entries_[position_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATA> entries_;
  size_t position_ = 0;
};

// Needs a name shorter than MAX_PATH: the copy adds no terminator and relies on the zeroed struct
// for it.
WIN32_FIND_DATA describe(std::string_view name, const struct stat& st) {
  WIN32_FIND_DATA data{};
  data.dwFileAttributes = attributesFromMode(st.st_mode);
  // struct stat carries no creation time, so the last write time fills that field too.
  data.ftCreationTime = fileTimeFromTimespec(st.st_mtim);
  data.ftLastAccessTime = fileTimeFromTimespec(st.st_atim);
  data.ftLastWriteTime = fileTimeFromTimespec(st.st_mtim);
  if (S_ISREG(st.st_mode)) {
    auto size = static_cast<uint64_t>(st.st_size);
    // A 5 GiB file (0x140000000) gives high 1 and low 0x40000000; folders keep size zero.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  }
  data.dwOID = static_cast<DWORD>(st.st_ino);
  std::memcpy(data.cFileName, name.data(), name.size());
  return data;
}

// The board's own folders stay hidden; the inserted card shows as "Storage Card".
bool hiddenAtDeviceRoot(std::string_view name) {
  return equalsIgnoreCase(name, ".zel") || equalsIgnoreCase(name, "cards") || equalsIgnoreCase(name, "Storage Card");
}

bool listFolder(const ResolvedPath& folder, std::string_view pattern, std::vector<WIN32_FIND_DATA>& found) {
  // Opening "." anew gives the listing its own read offset and leaves the descriptor in
  // `folder.parent` open. Once fdopendir succeeds, `dir` owns `fd` and closedir closes both.
  int fd = ::openat(folder.parent.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return failFromErrno(false);
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    // A longer name would not fit in cFileName with its terminator.
    if (name == "." || name == ".." || name.size() >= MAX_PATH) continue;
    if (folder.parentIsDeviceRoot && hiddenAtDeviceRoot(name)) continue;
    struct stat st {};
    // An entry that cannot be examined, for instance one deleted since readdir returned it, is
    // skipped and does not fail the listing.
    if (!matchesPattern(pattern, name) || ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(st.st_mode)) continue;  // links are never followed, so they are not shown
    found.push_back(describe(name, st));
  }
  ::closedir(dir);
  // The loop above hides any host entry of this name, so the card is added here, once, and only
  // when its path resolves and can be examined.
  if (folder.parentIsDeviceRoot && matchesPattern(pattern, "Storage Card")) {
    ResolvedPath card;
    struct stat st {};
    if (resolveCePath(folder.storeRoot, "\\Storage Card", card) && card.stat(st)) {
      WIN32_FIND_DATA data = describe("Storage Card", st);
      data.dwFileAttributes = kStoreTopAttributes;
      found.push_back(data);
    }
  }
  return true;
}

}  // namespace

HANDLE FindFirstFile(LPCTSTR pattern, LPWIN32_FIND_DATA data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  ResolvedPath path;
  if (!resolveDevicePath(pattern, path, {.wildcardLeaf = true})) return INVALID_HANDLE_VALUE;
  // The top of a store has no leaf to look for in a parent folder, so it is reported as not found.
  if (path.isStoreTop()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<WIN32_FIND_DATA> entries;
  if (!listFolder(path, path.leaf, entries)) return INVALID_HANDLE_VALUE;
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindSearch>(std::move(entries));
  // The list is not empty here, so this succeeds, and FindNextFile carries on from the second
  // entry.
  search->next(*data);
  SetLastError(NO_ERROR);
  return addLocal(std::move(search));
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data) {
  auto search = localAs<FindSearch>(find);
  if (!search) return failWith(ERROR_INVALID_HANDLE);
  if (!data) return failWith(ERROR_INVALID_PARAMETER);
  // This is the normal end of a search loop; the handle stays open until FindClose.
  if (!search->next(*data)) return failWith(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // The type check keeps a handle of another kind from being closed through this call.
  if (!localAs<FindSearch>(find)) return failWith(ERROR_INVALID_HANDLE);
  return closeLocal(find);
}
