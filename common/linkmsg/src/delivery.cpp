/*
 * Takes over or frees the heap copy whose address arrives in wParam, in both cases only when this
 * very process sent the message.
 */
#include "linkmsg/delivery.h"

#include <cstring>

#include "ce/process.h"
#include "ce/system.h"
#include "ce/window.h"

namespace {
// An address from another process would mean nothing in this one.
bool fromOwnProcess() { return CeGetMessageSenderProcessId() == GetCurrentProcessId(); }
}  // namespace

BOOL TakeLinkMessage(WPARAM copy, LinkMessage* dest) {
  if (copy == 0 || dest == nullptr || !fromOwnProcess()) return FALSE;
  std::memcpy(dest, reinterpret_cast<const void*>(copy), sizeof(LinkMessage));
  LocalFree(reinterpret_cast<HLOCAL>(copy));
  return TRUE;
}

void ReleaseLinkMessage(WPARAM copy) {
  if (copy != 0 && fromOwnProcess()) LocalFree(reinterpret_cast<HLOCAL>(copy));
}
