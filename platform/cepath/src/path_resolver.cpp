/*
 * Turns a CE path into an open parent folder plus a leaf name. The path is first split and
 * normalised as text, then the store is chosen from its first component, and the walk goes down
 * one folder at a time, with `out.parent` holding the folder reached so far. Each step looks the
 * name up in that open folder and replaces it with the next one. A missing folder on the way is an
 * error, while a missing leaf is a success with `exists` false, so that callers can create it.
 */
#include "cepath/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "proto/errors.h"
#include "storage/card_slot.h"

namespace ce {

using zel::proto::kErrorAccessDenied;
using zel::proto::kErrorFilenameExcedRange;
using zel::proto::kErrorInvalidName;
using zel::proto::kErrorPathNotFound;

namespace {

constexpr std::string_view kCardMount = "Storage Card";
constexpr size_t kMaxComponent = 255;
constexpr size_t kMaxPath = 260;  // MAX_PATH

// Returns false so that callers can record the error and leave in one statement.
bool fail(ResolvedPath& out, uint32_t error) {
  out.error = error;
  return false;
}

// Bytes outside A to Z pass unchanged, so accented letters match only when their bytes are equal.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isReservedTopName(std::string_view name) {
  return equalsIgnoreCase(name, ".zel") || equalsIgnoreCase(name, "cards");
}

// Returns 0 for a usable name, otherwise the CE error code.
uint32_t checkComponent(std::string_view name, bool wildcardsAllowed) {
  if (name.size() > kMaxComponent) return kErrorFilenameExcedRange;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|') return kErrorInvalidName;
    if ((c == '*' || c == '?') && !wildcardsAllowed) return kErrorInvalidName;
  }
  return 0;
}

// Splits and normalises the path; "." and empty components vanish, ".." climbs.
uint32_t splitComponents(std::string_view path, bool wildcardLeaf, std::vector<std::string_view>& parts) {
  if (path.find('\0') != std::string_view::npos) return kErrorInvalidName;
  // The longest path accepted is therefore 259 characters, counted before "." and ".." are
  // removed.
  if (path.size() >= kMaxPath) return kErrorFilenameExcedRange;
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  // "\\server\share" and "\\.\device" name no file of this device.
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return kErrorInvalidName;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    // Only a component with no separator after it is the last: "\logs\*.txt" may hold a pattern,
    // while the star in "\*\" is refused.
    bool last = end >= path.size();
    if (part == "..") {
      // Climbing is done on the text alone, so "\a\..\b" becomes "\b" whether or not "a" exists,
      // and a path that climbs above the top is refused before any folder is opened.
      if (parts.empty()) return kErrorPathNotFound;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      if (uint32_t e = checkComponent(part, wildcardLeaf && last)) return e;
      // The parts point into the caller's path, which must outlive them.
      parts.push_back(part);
    }
    start = end + 1;
  }
  return 0;
}

struct Entry {
  std::string name;
  mode_t mode = 0;
};

// Finds NAME in the folder: the exact spelling first, else the first entry that
// differs only in case.
bool findEntry(int dirFd, std::string_view name, Entry& found) {
  std::string exact(name);
  struct stat st {};
  if (::fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = Entry{exact, st.st_mode};
    return true;
  }
  // The folders of the walk are opened with O_PATH, which cannot be listed, so the same folder is
  // opened again for reading.
  int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return false;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    // From here on `dir` owns the descriptor and closedir closes it; only a failed fdopendir
    // leaves that to this function.
    return false;
  }
  bool matched = false;
  while (dirent* entry = ::readdir(dir)) {
    // An entry that vanishes between the listing and the stat is passed over and the search goes
    // on.
    if (equalsIgnoreCase(entry->d_name, name) && ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = Entry{entry->d_name, st.st_mode};
      matched = true;
      break;
    }
  }
  ::closedir(dir);
  return matched;
}

UniqueFd openFolder(int dirFd, const std::string& name) {
  return UniqueFd(::openat(dirFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Opens the top folder of the store into `out.parent`. The card's folder is reached through
// "cards" in two steps, neither of which follows a link, and having no card inserted is a path not
// found.
bool openStoreTop(const std::string& hostRoot, CeStore store, ResolvedPath& out) {
  UniqueFd root(::open(hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root) return fail(out, kErrorPathNotFound);
  if (store == CeStore::Flash) {
    out.storeRoot = hostRoot;
    out.parent = std::move(root);
    return true;
  }
  std::string card = zel::storage::insertedCard(hostRoot);
  if (card.empty()) return fail(out, kErrorPathNotFound);
  UniqueFd cards = openFolder(root.get(), "cards");
  UniqueFd top = cards ? openFolder(cards.get(), card) : UniqueFd();
  if (!top) return fail(out, kErrorPathNotFound);
  out.storeRoot = hostRoot + "/cards/" + card;
  out.parent = std::move(top);
  return true;
}

}  // namespace

bool ResolvedPath::stat(struct ::stat& st) const {
  // With an empty leaf, AT_EMPTY_PATH makes this describe `parent` itself, which is what the top
  // of a store needs.
  return ::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH) == 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// If the store holds "ResidentFlash/last.dat", the path "\residentflash\LAST.DAT" gives a parent
// open on ResidentFlash, the leaf "last.dat" and the requested leaf "LAST.DAT".
bool resolveCePath(const std::string& hostRoot, std::string_view cePath, ResolvedPath& out, ResolveOptions options) {
  out = ResolvedPath{};
  if (hostRoot.empty()) return fail(out, kErrorPathNotFound);
  std::vector<std::string_view> parts;
  if (uint32_t e = splitComponents(cePath, options.wildcardLeaf, parts)) return fail(out, e);

  size_t first = 0;
  if (!parts.empty() && equalsIgnoreCase(parts[0], kCardMount)) {
    out.store = CeStore::Card;
    first = 1;
  } else if (!parts.empty() && isReservedTopName(parts[0])) {
    // Tested on the first component only, after normalising, so "\x\..\cards" is refused as well,
    // while "\x\cards" is an ordinary folder.
    return fail(out, kErrorAccessDenied);
  }
  if (!openStoreTop(hostRoot, out.store, out)) return false;
  out.hostPath = out.storeRoot;
  out.parentIsDeviceRoot = out.store == CeStore::Flash;
  // Nothing is left to walk: the path was empty, a bare separator or just the card's name. The
  // leaf stays empty, which marks the top of the store.
  if (first == parts.size()) {
    out.exists = true;
    return true;
  }

  for (size_t i = first; i + 1 < parts.size(); ++i) {
    Entry entry;
    if (!findEntry(out.parent.get(), parts[i], entry)) return fail(out, kErrorPathNotFound);
    if (S_ISLNK(entry.mode)) return fail(out, kErrorAccessDenied);
    if (!S_ISDIR(entry.mode)) return fail(out, kErrorPathNotFound);
    // The entry may have been swapped since it was looked up; the open does not follow a link, so
    // the walk stops instead of leaving the root.
    UniqueFd next = openFolder(out.parent.get(), entry.name);
    if (!next) return fail(out, errno == ELOOP ? kErrorAccessDenied : kErrorPathNotFound);
    out.parent = std::move(next);
    out.hostPath += "/" + entry.name;
    out.parentIsDeviceRoot = false;
  }

  std::string_view leaf = parts.back();
  out.requestedLeaf = std::string(leaf);
  Entry entry;
  // A pattern is not looked up, even if a host file has that very name; it is handed on as the
  // leaf with `exists` false.
  bool isPattern = leaf.find_first_of("*?") != std::string_view::npos;
  if (!isPattern && findEntry(out.parent.get(), leaf, entry)) {
    if (S_ISLNK(entry.mode)) return fail(out, kErrorAccessDenied);
    out.leaf = entry.name;
    out.exists = true;
  } else {
    out.leaf = std::string(leaf);
  }
  out.hostPath += "/" + out.leaf;
  return true;
}

}  // namespace ce
