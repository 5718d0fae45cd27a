/*
 * Turns share modes into kernel locks on four marker bytes. An opener takes the gate, probes for
 * marks that conflict with its request, then sets its own and releases the gate. The marks stay
 * with the descriptor, so it must live as long as the handle.
 */
#include "files/share_mode.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <initializer_list>
#include <utility>

#include "ce/errors.h"
#include "ce/file.h"

namespace ce {

namespace {

constexpr off_t kMarkerBase = off_t{1} << 62;
enum Marker : off_t { kReads = 0, kWrites = 1, kDeniesRead = 2, kDeniesWrite = 3 };

// A write-lock probe conflicts with a shared lock of any other open file description, but not with
// marks set through `fd` itself.
bool someoneHolds(int fd, Marker marker) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kMarkerBase + marker;
  probe.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Shared locks let several handles hold the same mark at once; they need a readable descriptor.
bool hold(int fd, Marker marker) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkerBase + marker;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

ShareGate::ShareGate(int fd) : fd_(fd) {
  // A signal may interrupt the wait, so it is retried.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}
ShareGate::~ShareGate() { ::flock(fd_, LOCK_UN); }

BOOL claimShareMode(int fd, DWORD access, DWORD shareMode) {
  bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  bool deniesRead = !(shareMode & FILE_SHARE_READ), deniesWrite = !(shareMode & FILE_SHARE_WRITE);
  ShareGate gate(fd);
  // A reader that shares only reading holds kReads and kDeniesWrite; a later GENERIC_WRITE opener
  // finds kDeniesWrite and is refused.
  if ((reads && someoneHolds(fd, kDeniesRead)) || (writes && someoneHolds(fd, kDeniesWrite)) ||
      (deniesRead && someoneHolds(fd, kReads)) || (deniesWrite && someoneHolds(fd, kWrites))) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  for (auto [wanted, marker] : {std::pair{reads, kReads}, std::pair{writes, kWrites},
                                std::pair{deniesRead, kDeniesRead}, std::pair{deniesWrite, kDeniesWrite}}) {
    if (wanted && !hold(fd, marker)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  return TRUE;
}

bool fileHasOpenHandles(int fd) {
  for (Marker m : {kReads, kWrites, kDeniesRead, kDeniesWrite})
    if (someoneHolds(fd, m)) return true;
  return false;
}

}  // namespace ce
