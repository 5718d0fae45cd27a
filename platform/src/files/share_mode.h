// Share modes between open handles of one file, in this process and across the
// processes of the board. Each handle marks what it does and what it refuses with
// shared open-file-description locks on bytes far past any real data; the kernel
// drops them when the handle's descriptor closes, even when its process crashes.
#pragma once
#include "ce/types.h"

namespace ce {

// Records a handle's access and share mode on `fd` (its own open file description,
// readable), or fails with ERROR_SHARING_VIOLATION when an open handle conflicts.
BOOL claimShareMode(int fd, DWORD access, DWORD shareMode);

// True when some handle has the file open. `fd` is a readable descriptor of the file,
// held locked against new opens by the caller (see ShareGate).
bool fileHasOpenHandles(int fd);

// Serialises conflict checks with the claims of other openers of the same file.
class ShareGate {
 public:
  explicit ShareGate(int fd);
  ~ShareGate();
  ShareGate(const ShareGate&) = delete;
  ShareGate& operator=(const ShareGate&) = delete;

 private:
  int fd_;
};

}  // namespace ce
