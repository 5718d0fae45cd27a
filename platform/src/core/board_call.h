// The runtime's calls to the board for ops of the schema (proto/schema.h): send, set
// the last error on failure, hand back the decoded reply.
#pragma once
#include <functional>
#include <optional>

#include "ce/errors.h"
#include "core/connection.h"
#include "proto/schema.h"

namespace ce {

// The decoded reply of a schema op; nothing (with the last error set) when the board
// refused it or answered with something else.
template <class Op>
std::optional<typename Op::Reply> ask(Connection& c, const typename Op::Request& request,
                                      const std::function<void()>& onWake = {}) {
  static_assert(!zel::proto::Notice<Op>, "a notice has no reply: tell() it");
  BoardReply r = c.call(Op::id, zel::proto::encode(request), onWake);
  if (r.error) {
    SetLastError(r.error);
    return std::nullopt;
  }
  typename Op::Reply reply;
  auto in = r.fields();
  if (!zel::proto::decode(in, reply)) {
    SetLastError(ERROR_BROKEN_PIPE);
    return std::nullopt;
  }
  return reply;
}

// ask() of the process's connection; nothing (ERROR_NOT_READY) without a board.
template <class Op>
std::optional<typename Op::Reply> askBoard(const typename Op::Request& request) {
  Connection* c = Connection::get();
  if (!c) return std::nullopt;
  return ask<Op>(*c, request);
}

template <class Op>
bool tell(Connection& c, const typename Op::Request& request) {
  static_assert(zel::proto::Notice<Op>, "an op with a reply: ask() it");
  return c.notify(Op::id, zel::proto::encode(request));
}

// An event handler that runs `fn` with the decoded payload; a malformed one is dropped.
template <class Event, class Fn>
Connection::EventHandler onEvent(Fn fn) {
  return [fn = std::move(fn)](const zel::proto::Frame& f) {
    typename Event::Payload payload;
    if (zel::proto::decode(f.payload, payload)) fn(payload);
  };
}

// Handle values travel as u32; local pseudo-handles map to the protocol's own values.
uint32_t handleToWire(HANDLE h);
HANDLE handleFromWire(uint32_t value);

}  // namespace ce
