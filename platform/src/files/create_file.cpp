// CreateFile: files of the device root, and stream devices by name.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "ce/errors.h"
#include "ce/file.h"
#include "cepath/flash_space.h"
#include "files/device_hook.h"
#include "files/device_path.h"
#include "files/file_object.h"
#include "files/host_error.h"
#include "files/share_mode.h"

namespace {

using namespace ce;

HANDLE failHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// These dispositions empty an existing file. openFile does that with ftruncate after the share
// claim, so openat is never given O_TRUNC.
bool truncates(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

// Opens (or creates) the leaf; `existed` tells whether it was there before.
UniqueFd openLeaf(const ResolvedPath& path, int hostMode, DWORD disposition, DWORD flags, bool& existed) {
  const char* leaf = path.leaf.c_str();
  // The leaf is opened relative to the resolved parent descriptor, and O_NOFOLLOW makes a symbolic
  // link there fail instead of being followed.
  int base = hostMode | O_NOFOLLOW | O_CLOEXEC;
  // Without the owner's write bit the file later reads back as READONLY. The descriptor that
  // creates it can still write, because the mode only governs later opens.
  mode_t createMode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    existed = true;
    return UniqueFd(::openat(path.parent.get(), leaf, base));
  }
  if (disposition == CREATE_NEW) {
    existed = false;
    return UniqueFd(::openat(path.parent.get(), leaf, base | O_CREAT | O_EXCL, createMode));
  }
  // CREATE_ALWAYS and OPEN_ALWAYS report whether the file was there; retry when
  // another process removes or creates it between the two attempts.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::openat(path.parent.get(), leaf, base | O_CREAT | O_EXCL, createMode);
    if (fd >= 0 || errno != EEXIST) {
      existed = false;
      return UniqueFd(fd);
    }
    fd = ::openat(path.parent.get(), leaf, base);
    if (fd >= 0 || errno != ENOENT) {
      existed = true;
      return UniqueFd(fd);
    }
  }
  // After eight lost races errno is still ENOENT from the last attempt, and openFile reports that.
  return UniqueFd();
}

// A descriptor of the file that can carry share marks (needs read access).
UniqueFd shareDescriptor(int fd, int hostMode) {
  if ((hostMode & O_ACCMODE) != O_WRONLY) return UniqueFd();
  // Going through /proc reaches the same open file even if its name has since changed. If this
  // open fails, openFile falls back to the main descriptor.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  return UniqueFd(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
}

HANDLE openFile(LPCTSTR name, DWORD access, DWORD shareMode, DWORD disposition, DWORD flags) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return failHandle(ERROR_INVALID_PARAMETER);
  if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return failHandle(ERROR_INVALID_PARAMETER);
  ResolvedPath path;
  if (!resolveDevicePath(name, path)) return INVALID_HANDLE_VALUE;
  if (path.isStoreTop()) return failHandle(ERROR_ACCESS_DENIED);

  bool reads = access & GENERIC_READ, writes = (access & GENERIC_WRITE) || truncates(disposition);
  // Truncating needs a writable descriptor even if the caller did not ask to write: CREATE_ALWAYS
  // with GENERIC_READ gives O_RDWR, while GENERIC_WRITE alone gives O_WRONLY. FileObject still
  // holds the caller to the access it requested.
  int hostMode = writes ? (reads || !(access & GENERIC_WRITE) ? O_RDWR : O_WRONLY) : O_RDONLY;
  bool existed = false;
  UniqueFd fd = openLeaf(path, hostMode, disposition, flags, existed);
  if (!fd) return failHandle(errno == EEXIST ? ERROR_FILE_EXISTS : ceErrorFromErrno(errno));
  struct stat st {};
  // A folder can be opened read-only by openat, so anything but a regular file is turned away
  // here.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return failHandle(ERROR_ACCESS_DENIED);
  // The read-only attribute holds even for a host user who could write anyway.
  if (existed && !(st.st_mode & S_IWUSR) && writes) return failHandle(ERROR_ACCESS_DENIED);

  UniqueFd shareFd = shareDescriptor(fd.get(), hostMode);
  int marks = shareFd ? shareFd.get() : fd.get();
  // The claim comes before the truncation, so a refused open leaves an existing file's contents
  // alone. A file this call has just created is removed again.
  if (!claimShareMode(marks, access, shareMode)) {
    if (!existed) ::unlinkat(path.parent.get(), path.leaf.c_str(), 0);
    return INVALID_HANDLE_VALUE;
  }
  std::string flashRoot = path.store == CeStore::Flash ? path.storeRoot : std::string();
  if (existed && truncates(disposition) && st.st_size > 0) {
    if (::ftruncate(fd.get(), 0) != 0) return failHandle(ceErrorFromErrno(errno));
    if (!flashRoot.empty()) invalidateFlashUsage(flashRoot);
  }

  std::optional<CardHold> card;
  if (path.store == CeStore::Card) {
    // Cuts the store path back to the device root: "/x/cards/1" gives "/x". Searching from the end
    // keeps an earlier "/cards/" inside the root intact.
    std::string root = path.storeRoot.substr(0, path.storeRoot.rfind("/cards/"));
    auto insertion = zel::storage::currentInsertion(root);
    if (!insertion) return failHandle(ERROR_DEVICE_REMOVED);  // removed while it was being opened
    // Remembering the insertion lets FileObject notice later that the card was removed or
    // replaced.
    card = CardHold{root, *insertion};
  }
  HANDLE h =
      addLocal(std::make_shared<FileObject>(std::move(fd), std::move(shareFd), access, flashRoot, std::move(card)));
  // The handle is valid either way; the last error is how the caller learns whether the file was
  // already there.
  bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return h;
}

}  // namespace

HANDLE CreateFile(LPCTSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags,
                  HANDLE) {
  if (!name || !*name) return failHandle(ERROR_INVALID_PARAMETER);
  // Device names are caught before path resolution; share mode, disposition and flags play no part
  // for them.
  if (isDeviceName(name)) {
    auto device = openDevice(name, access);
    return device ? addLocal(std::move(device)) : INVALID_HANDLE_VALUE;
  }
  return openFile(name, access, shareMode, disposition, flags);
}
