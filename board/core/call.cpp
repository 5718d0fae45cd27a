/*
 * Carries a handler's answer back to its client, matched to the request by sequence number and
 * sent at most once through the Call itself.
 */
#include "core/call.h"

#include "core/connection.h"

namespace zel::board {

void PendingReply::reply(const proto::Writer& payload) const {
  // Sequence 0 marks a notice, which gets no reply.
  if (seq_ == 0) return;
  if (auto c = conn_.lock()) c->send(proto::encodeFrame(proto::Kind::Reply, 0, seq_, thread_, payload.data()));
}

Call::Call(std::shared_ptr<Connection> conn, Process& process, const proto::Frame& frame)
    : process(process), thread(frame.thread), in(frame.reader()), conn_(std::move(conn)), seq_(frame.seq) {}

bool Call::valid() {
  if (in.complete()) return true;
  malformed_ = true;
  // Keeps any later reply from going out.
  answered_ = true;
  return false;
}

void Call::reply(const proto::Writer& payload) {
  if (answered_) return;
  answered_ = true;
  PendingReply(conn_, seq_, thread).reply(payload);
}

PendingReply Call::defer() {
  // Stops handleFrame from sending its automatic success.
  answered_ = true;
  return PendingReply(conn_, seq_, thread);
}

}  // namespace zel::board
