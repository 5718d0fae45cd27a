// Operations on names: delete, move, folders, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "ce/errors.h"
#include "ce/file.h"
#include "cepath/flash_space.h"
#include "files/attributes.h"
#include "files/device_path.h"
#include "files/host_error.h"
#include "files/share_mode.h"

namespace {

using namespace ce;

// Fills `path` for a name that must already exist. On false the last error is set, so callers just
// return their own failure value.
bool resolveExisting(LPCTSTR name, ResolvedPath& path) {
  if (!name) return failWith(ERROR_INVALID_PARAMETER);
  if (!resolveDevicePath(name, path)) return false;
  if (!path.exists) return failWith(ERROR_FILE_NOT_FOUND);
  return true;
}

// Runs `change` while no handle has the file open and none can open it; a file
// held open by any process is in use (ERROR_SHARING_VIOLATION), as on the device.
template <class Change>
BOOL whileNotOpen(const ResolvedPath& path, Change change) {
  ce::UniqueFd fd(::openat(path.parent.get(), path.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return change();  // unreadable to us, so no handle of ours can hold it either
  // Openers take the same gate in claimShareMode, so none can claim the file between the check and
  // the end of `change`. Declared after `fd`, the gate is released before the descriptor closes.
  ShareGate gate(fd.get());
  if (fileHasOpenHandles(fd.get())) return failWith(ERROR_SHARING_VIOLATION);
  return change();
}

// Sums the regular files below a folder. Links are neither followed nor counted, and an error ends
// the walk with the total so far.
uint64_t treeBytes(const std::string& hostPath) {
  namespace fs = std::filesystem;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(hostPath, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += static_cast<uint64_t>(st.st_size);
  }
  return total;
}

}  // namespace

BOOL DeleteFile(LPCTSTR name) {
  ResolvedPath path;
  if (!resolveExisting(name, path)) return FALSE;
  struct stat st {};
  if (path.isStoreTop() || !path.stat(st)) return failWith(ERROR_ACCESS_DENIED);
  // A cleared owner write bit is the read-only attribute. It must be tested here because unlinkat
  // looks at the folder's permissions, not the file's.
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return failWith(ERROR_ACCESS_DENIED);
  return whileNotOpen(path, [&]() -> BOOL {
    if (::unlinkat(path.parent.get(), path.leaf.c_str(), 0) != 0) return failFromErrno();
    // Flash usage changes only once the file is gone, so a failed delete leaves the figure alone.
    if (path.store == CeStore::Flash) invalidateFlashUsage(path.storeRoot);
    return TRUE;
  });
}

namespace {

// Shared body of MoveFile and MoveFileEx. It checks both names first, then renames in one step
// while the files involved are not open.
BOOL moveEntry(LPCTSTR existing, LPCTSTR target, bool replaceFile) {
  ResolvedPath from, to;
  if (!resolveExisting(existing, from)) return FALSE;
  if (!target) return failWith(ERROR_INVALID_PARAMETER);
  if (!resolveDevicePath(target, to)) return FALSE;
  if (from.isStoreTop() || to.isStoreTop()) return failWith(ERROR_ACCESS_DENIED);
  struct stat st {
  }, parentFrom{}, parentTo{};
  if (!from.stat(st)) return failFromErrno();
  ::fstat(from.parent.get(), &parentFrom);
  ::fstat(to.parent.get(), &parentTo);
  // Renaming "a.txt" to "A.TXT" finds the file itself as the target.
  bool sameEntry = parentFrom.st_ino == parentTo.st_ino && parentFrom.st_dev == parentTo.st_dev &&
                   equalsIgnoreCase(from.leaf, to.leaf);
  // Only a file may take the place of another file; the rename swaps them in one step.
  bool replacing = false;
  if (to.exists && !sameEntry) {
    struct stat replaced {};
    if (!replaceFile) return failWith(ERROR_ALREADY_EXISTS);
    // Neither side may be a folder, and a read-only target is protected from replacement just as
    // DeleteFile protects it.
    if (S_ISDIR(st.st_mode) || !to.stat(replaced) || S_ISDIR(replaced.st_mode) || !(replaced.st_mode & S_IWUSR))
      return failWith(ERROR_ACCESS_DENIED);
    replacing = true;
  }

  bool intoFlash = from.store == CeStore::Card && to.store == CeStore::Flash;
  bool outOfFlash = from.store == CeStore::Flash && to.store == CeStore::Card;
  // Only a move from card to flash needs new flash space; a folder counts with all the files below
  // it.
  uint64_t bytes = intoFlash ? (S_ISDIR(st.st_mode) ? treeBytes(from.hostPath) : st.st_size) : 0;
  auto rename = [&]() -> BOOL {
    // Space is reserved before the rename, so a full flash store refuses the move while nothing
    // has changed yet.
    if (intoFlash && !reserveFlash(to.storeRoot, bytes)) return failWith(ERROR_DISK_FULL);
    // RENAME_NOREPLACE makes the kernel refuse a target that appeared after the check above, which
    // comes back as ERROR_ALREADY_EXISTS. It is off for the same entry, since renaming a file to
    // its own exact name would otherwise fail.
    unsigned flags = sameEntry || replacing ? 0 : RENAME_NOREPLACE;
    // For a change of case, `to.leaf` names the entry already there ("a.txt"), so the spelling the
    // caller asked for ("A.TXT") is taken from `requestedLeaf`.
    const std::string& toLeaf = sameEntry ? to.requestedLeaf : to.leaf;
    if (::renameat2(from.parent.get(), from.leaf.c_str(), to.parent.get(), toLeaf.c_str(), flags) != 0) {
      // errno is saved first because the invalidation may overwrite it.
      int error = errno;
      // The reservation was for bytes that never arrived, so the usage figure is dropped.
      if (intoFlash) invalidateFlashUsage(to.storeRoot);
      // A folder moved into itself is refused as the device refuses it.
      return failWith(error == EINVAL ? ERROR_ACCESS_DENIED : ceErrorFromErrno(error, false));
    }
    if (outOfFlash) invalidateFlashUsage(from.storeRoot);
    // The bytes of the replaced file are gone from the flash store as well.
    if (replacing && to.store == CeStore::Flash) invalidateFlashUsage(to.storeRoot);
    return TRUE;
  };
  // Share marks belong to single files, so a folder is moved without the open-handle check.
  if (S_ISDIR(st.st_mode)) return rename();
  if (!replacing) return whileNotOpen(from, rename);
  // When replacing, both gates are held during the rename, so neither the source nor the file
  // being replaced can be open.
  return whileNotOpen(from, [&]() -> BOOL { return whileNotOpen(to, rename); });
}

}  // namespace

BOOL MoveFile(LPCTSTR existing, LPCTSTR target) { return moveEntry(existing, target, false); }

BOOL MoveFileEx(LPCTSTR existing, LPCTSTR target, DWORD flags) {
  // Any other flag is refused, so a caller never gets a plain move in place of the behaviour it
  // asked for.
  if (flags & ~MOVEFILE_REPLACE_EXISTING) return failWith(ERROR_INVALID_PARAMETER);
  return moveEntry(existing, target, flags & MOVEFILE_REPLACE_EXISTING);
}

BOOL CreateDirectory(LPCTSTR name, LPSECURITY_ATTRIBUTES) {
  if (!name) return failWith(ERROR_INVALID_PARAMETER);
  ResolvedPath path;
  if (!resolveDevicePath(name, path)) return FALSE;
  if (path.exists) return failWith(ERROR_ALREADY_EXISTS);
  // ENOENT here means the parent folder has gone, hence ERROR_PATH_NOT_FOUND. A folder created by
  // someone else since the check still yields ERROR_ALREADY_EXISTS.
  if (::mkdirat(path.parent.get(), path.leaf.c_str(), 0777) != 0) return failFromErrno(false);
  return TRUE;
}

BOOL RemoveDirectory(LPCTSTR name) {
  ResolvedPath path;
  if (!resolveExisting(name, path)) return FALSE;
  struct stat st {};
  if (path.isStoreTop() || !path.stat(st)) return failWith(ERROR_ACCESS_DENIED);
  if (!S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return failWith(ERROR_ACCESS_DENIED);
  // AT_REMOVEDIR removes empty folders only; one with entries fails with ERROR_DIR_NOT_EMPTY.
  if (::unlinkat(path.parent.get(), path.leaf.c_str(), AT_REMOVEDIR) != 0) return failFromErrno();
  return TRUE;
}

DWORD GetFileAttributes(LPCTSTR name) {
  ResolvedPath path;
  if (!resolveExisting(name, path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (!path.stat(st)) {
    SetLastError(ceErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  // The same fixed attributes as in a FindFirstFile listing, so both calls agree about the card.
  if (path.isStoreTop() && path.store == CeStore::Card) return kStoreTopAttributes;
  return attributesFromMode(st.st_mode);
}

// Only FILE_ATTRIBUTE_READONLY has an effect; other bits are accepted and not stored.
BOOL SetFileAttributes(LPCTSTR name, DWORD attributes) {
  ResolvedPath path;
  if (!resolveExisting(name, path)) return FALSE;
  if (path.isStoreTop()) return failWith(ERROR_ACCESS_DENIED);
  // chmod through the opened entry, never through a name a link could replace.
  ce::UniqueFd entry(::openat(path.parent.get(), path.leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!entry || ::fstat(entry.get(), &st) != 0) return failFromErrno();
  // O_PATH with O_NOFOLLOW opens a link itself, so links have to be turned away here.
  if (S_ISLNK(st.st_mode)) return failWith(ERROR_ACCESS_DENIED);
  mode_t mode = st.st_mode & 07777;
  // Setting read-only turns 0666 into 0444; clearing it gives back the owner's bit alone, 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  // fchmod does not accept an O_PATH descriptor, so the mode is changed through its /proc entry,
  // which leads to the same opened file.
  std::string self = "/proc/self/fd/" + std::to_string(entry.get());
  if (::chmod(self.c_str(), mode) != 0) return failFromErrno();
  return TRUE;
}
