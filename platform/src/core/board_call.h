// Small helpers for the runtime's calls to the board: send, set the last error, and
// hand back the reply's fields.
#pragma once
#include <optional>

#include "ce/errors.h"
#include "core/connection.h"

namespace ce {

// The reply's fields on success; nothing (with the last error set) on failure,
// including when no board runs.
inline std::optional<BoardReply> boardCall(zel::proto::Op op, const zel::proto::Writer& request) {
  Connection* c = Connection::get();
  if (!c) return std::nullopt;
  BoardReply r = c->call(op, request);
  if (r.error) {
    SetLastError(r.error);
    return std::nullopt;
  }
  return r;
}

inline BOOL boardCallOk(zel::proto::Op op, const zel::proto::Writer& request) {
  return boardCall(op, request) ? TRUE : FALSE;
}

// Handle values travel as u32; local pseudo-handles map to the protocol's own values.
uint32_t handleToWire(HANDLE h);
HANDLE handleFromWire(uint32_t value);

}  // namespace ce
