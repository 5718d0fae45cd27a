// Events and mutexes: board objects, named ones shared by every process of the board.
#include "ce/sync.h"
#include "core/board_call.h"
#include "proto/core_ops.h"

namespace op = zel::proto::core;

namespace {
HANDLE createdHandle(const std::optional<ce::BoardReply>& r) {
  if (!r) return nullptr;
  auto in = r->fields();
  uint32_t h = in.u32();
  bool existed = in.u8() != 0;
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return ce::handleFromWire(h);
}

BOOL changeEvent(HANDLE h, op::EventAction action) {
  zel::proto::Writer w;
  w.u32(ce::handleToWire(h)).u8(static_cast<uint8_t>(action));
  return ce::boardCallOk(op::ChangeEvent, w);
}
}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCTSTR name) {
  zel::proto::Writer w;
  w.u8(manualReset ? 1 : 0).u8(initialState ? 1 : 0).str(name ? name : "");
  return createdHandle(ce::boardCall(op::CreateEvent, w));
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  zel::proto::Writer w;
  w.str(name);
  auto r = ce::boardCall(op::OpenEvent, w);
  return r ? ce::handleFromWire(r->fields().u32()) : nullptr;
}

BOOL SetEvent(HANDLE h) { return changeEvent(h, op::EventAction::Set); }
BOOL ResetEvent(HANDLE h) { return changeEvent(h, op::EventAction::Reset); }
BOOL PulseEvent(HANDLE h) { return changeEvent(h, op::EventAction::Pulse); }

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCTSTR name) {
  zel::proto::Writer w;
  w.u8(initialOwner ? 1 : 0).str(name ? name : "");
  return createdHandle(ce::boardCall(op::CreateMutex, w));
}

BOOL ReleaseMutex(HANDLE h) {
  zel::proto::Writer w;
  w.u32(ce::handleToWire(h));
  return ce::boardCallOk(op::ReleaseMutex, w);
}
