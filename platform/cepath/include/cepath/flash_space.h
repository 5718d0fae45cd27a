// Space of the flash store: every file of the device root except ROOT/cards and
// ROOT/.zel counts against the configured size (ZEL_FLASH_BYTES).
//
// All processes of a board share one ledger, ROOT/.zel/flash-usage, under flock:
// growth is added to it before it is written, so two writers can never overshoot;
// anything that shrinks the store, or a ledger older than a couple of seconds
// (files copied in from the host), makes the next user re-scan the tree.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ce {

// The configured size, or nothing when the store is unlimited (no ZEL_FLASH_BYTES).
std::optional<uint64_t> flashCapacity();

struct FlashGrant {
  uint64_t wanted = 0;   // how far the file grows
  uint64_t granted = 0;  // how much of that still fits
};
// Grants growth of the open file `fd` to `newEnd` bytes, as far as it fits. The
// file's size is read under the ledger lock, so the delta and the grant are atomic.
FlashGrant growFlashFile(const std::string& root, int fd, uint64_t newEnd);
// Grants `bytes` more (a file moved in from a card), all or nothing.
bool reserveFlash(const std::string& root, uint64_t bytes);

// Bytes the store holds now (re-scanned when stale).
uint64_t flashUsed(const std::string& root);

// The next user re-scans: call after anything that shrinks or reshapes the store.
void invalidateFlashUsage(const std::string& root);

}  // namespace ce
