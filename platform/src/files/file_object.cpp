/*
 * Serves an open file through its host descriptor, whose file position is the CE file pointer.
 * Reads, writes and setEnd check the access granted at opening, then take the lock, then make sure
 * the card is still the one the file was opened on. For files in flash, growth is first requested
 * from the store's space ledger, and the ledger is invalidated whenever the file ends up not
 * matching what was granted.
 */
#include "files/file_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ce/errors.h"
#include "ce/file.h"
#include "cepath/flash_space.h"
#include "files/file_time.h"
#include "files/host_error.h"

namespace ce {

FileObject::FileObject(UniqueFd fd, UniqueFd shareFd, DWORD access, std::string flashRoot, std::optional<CardHold> card)
    : fd_(std::move(fd)),
      shareFd_(std::move(shareFd)),
      access_(access),
      flashRoot_(std::move(flashRoot)),
      card_(std::move(card)) {}

bool FileObject::mediumPresent() {
  // A file that is not on a card always passes. A card taken out and put back counts as a new
  // insertion, so old handles stay dead.
  if (!card_ || zel::storage::currentInsertion(card_->root) == card_->insertion) return true;
  SetLastError(ERROR_DEVICE_REMOVED);
  return false;
}

BOOL FileObject::read(void* buffer, DWORD size, DWORD* done) {
  if (done) *done = 0;
  if (!(access_ & GENERIC_READ)) return failWith(ERROR_ACCESS_DENIED);
  // Held for the whole loop, since threads sharing this handle also share one file position.
  std::lock_guard guard(lock_);
  if (!mediumPresent()) return FALSE;
  DWORD total = 0;
  // The host may return less than asked, so reading goes on until the buffer is full or the file
  // ends. At the end of the file the call succeeds with a count of 0.
  while (total < size) {
    ssize_t n = ::read(fd_.get(), static_cast<char*>(buffer) + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failFromErrno();
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  return TRUE;
}

BOOL FileObject::write(const void* buffer, DWORD size, DWORD* done) {
  if (done) *done = 0;
  if (!(access_ & GENERIC_WRITE)) return failWith(ERROR_ACCESS_DENIED);
  std::lock_guard guard(lock_);
  if (!mediumPresent()) return FALSE;
  off_t position = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (position < 0) return failFromErrno();
  DWORD allowed = size;
  if (!flashRoot_.empty()) {
    FlashGrant grant = growFlashFile(flashRoot_, fd_.get(), static_cast<uint64_t>(position) + size);
    // Only the growth that was refused is taken off: a 50-byte write that wanted 30 new bytes and
    // got 10 may write 30. Those are written and counted, then the call fails with
    // ERROR_DISK_FULL.
    allowed = static_cast<DWORD>(size - (grant.wanted - grant.granted));
  }
  DWORD total = 0;
  while (total < allowed) {
    ssize_t n = ::write(fd_.get(), static_cast<const char*>(buffer) + total, allowed - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because invalidating the ledger may change errno.
      int error = errno;
      if (!flashRoot_.empty()) invalidateFlashUsage(flashRoot_);  // part of the grant went unused
      if (done) *done = total;
      return failWith(ceErrorFromErrno(error));
    }
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  if (allowed < size) return failWith(ERROR_DISK_FULL);
  return TRUE;
}

BOOL FileObject::close() {
  shareFd_.reset();
  // The descriptor is given up before closing, so it cannot be closed twice. EINTR counts as
  // success because Linux has already freed the descriptor by then.
  int fd = fd_.release();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return failFromErrno();
  return TRUE;
}

DWORD FileObject::seek(LONG distance, PLONG distanceHigh, DWORD method) {
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high half the low half is unsigned: high 1 and low 0 mean 4294967296, and high -1 with
  // low -10 means -10. Without it the distance is an ordinary signed value.
  int64_t offset = distanceHigh
                       ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                              static_cast<uint32_t>(distance))
                       : static_cast<int64_t>(distance);
  std::lock_guard guard(lock_);
  // The target is computed before anything moves: from 100, a distance of -100 lands on 0 and -101
  // is refused.
  off_t base = whence == SEEK_SET ? 0 : ::lseek(fd_.get(), 0, whence);
  if (base < 0 || (offset < 0 && -offset > base)) {
    // A position before the start leaves the pointer where it was.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  off_t result = ::lseek(fd_.get(), base + offset, SEEK_SET);
  if (result < 0) {
    SetLastError(ceErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(static_cast<uint64_t>(result) & 0xFFFFFFFF);
}

BOOL FileObject::size(uint64_t& bytes) {
  if (!mediumPresent()) return FALSE;
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) return failFromErrno();
  bytes = static_cast<uint64_t>(st.st_size);
  return TRUE;
}

BOOL FileObject::setEnd() {
  if (!(access_ & GENERIC_WRITE)) return failWith(ERROR_ACCESS_DENIED);
  std::lock_guard guard(lock_);
  if (!mediumPresent()) return FALSE;
  off_t position = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (position < 0) return failFromErrno();
  FlashGrant grant;
  if (!flashRoot_.empty()) {
    grant = growFlashFile(flashRoot_, fd_.get(), static_cast<uint64_t>(position));
    // Unlike write, this is all or nothing. A partial grant is already in the ledger although the
    // file won't grow, so the ledger is invalidated.
    if (grant.granted < grant.wanted) {
      if (grant.granted) invalidateFlashUsage(flashRoot_);
      return failWith(ERROR_DISK_FULL);
    }
  }
  bool truncated = ::ftruncate(fd_.get(), position) == 0;
  int error = errno;
  // A shrink, or a failed grow, leaves the ledger counting bytes the store no longer holds.
  if (!flashRoot_.empty() && (grant.wanted == 0 || !truncated)) invalidateFlashUsage(flashRoot_);
  if (!truncated) return failWith(ceErrorFromErrno(error));
  return TRUE;
}

BOOL FileObject::flush() {
  if (!mediumPresent()) return FALSE;
  if (::fsync(fd_.get()) != 0) return failFromErrno();
  return TRUE;
}

BOOL FileObject::times(LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  // Plain stat has no creation time, hence statx; AT_EMPTY_PATH makes it query the descriptor
  // itself.
  struct statx st {};
  if (::statx(fd_.get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return failFromErrno();
  auto toTimespec = [](const statx_timestamp& t) { return timespec{t.tv_sec, t.tv_nsec}; };
  // File systems that record no creation time report the last write time instead.
  statx_timestamp born = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_mtime;
  if (creation) *creation = fileTimeFromTimespec(toTimespec(born));
  if (access) *access = fileTimeFromTimespec(toTimespec(st.stx_atime));
  if (write) *write = fileTimeFromTimespec(toTimespec(st.stx_mtime));
  return TRUE;
}

}  // namespace ce
