// Events and mutexes: board objects, named ones shared by every process of the board.
#include "ce/sync.h"
#include "core/board_call.h"
#include "proto/core_ops.h"

namespace op = zel::proto::core;

namespace {
// Sets the last error on success too, as it is the only way a caller can tell a new object from an
// existing one of that name: the handle is returned in both cases.
HANDLE createdHandle(const std::optional<op::Created>& r) {
  if (!r) return nullptr;
  SetLastError(r->existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return ce::handleFromWire(r->handle);
}

BOOL changeEvent(HANDLE h, op::EventAction action) {
  return ce::askBoard<op::ChangeEvent>({ce::handleToWire(h), action}) ? TRUE : FALSE;
}
}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCTSTR name) {
  // Comparing with FALSE makes any nonzero BOOL count as true, 2 or -1 as well as 1.
  return createdHandle(ce::askBoard<op::CreateEvent>({manualReset != FALSE, initialState != FALSE, name ? name : ""}));
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR name) {
  // Opening needs a name, so a null or empty one fails here without a call to the board.
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = ce::askBoard<op::OpenEvent>({name});
  return r ? ce::handleFromWire(r->handle) : nullptr;
}

BOOL SetEvent(HANDLE h) { return changeEvent(h, op::EventAction::Set); }
BOOL ResetEvent(HANDLE h) { return changeEvent(h, op::EventAction::Reset); }
BOOL PulseEvent(HANDLE h) { return changeEvent(h, op::EventAction::Pulse); }

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCTSTR name) {
  return createdHandle(ce::askBoard<op::CreateMutex>({initialOwner != FALSE, name ? name : ""}));
}

BOOL ReleaseMutex(HANDLE h) { return ce::askBoard<op::ReleaseMutex>({ce::handleToWire(h)}) ? TRUE : FALSE; }
