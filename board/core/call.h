// One request from a client, as a handler sees it, and the means to answer it now
// or later (a deferred reply outlives the handler, e.g. a blocked wait).
#pragma once
#include <cstdint>
#include <memory>

#include "proto/frame.h"

namespace zel::board {

class Connection;
class Process;

class PendingReply {
 public:
  PendingReply() = default;
  PendingReply(std::weak_ptr<Connection> conn, uint32_t seq, uint32_t thread)
      : conn_(std::move(conn)), seq_(seq), thread_(thread) {}
  // Sends the reply (payload starts with the error code, see proto/frame.h). Does
  // nothing when the client is gone or the request was a notice.
  void reply(const proto::Writer& payload) const;
  void fail(uint32_t error) const { reply(proto::replyPayload(error)); }
  void succeed() const { fail(0); }
  uint32_t thread() const { return thread_; }

 private:
  std::weak_ptr<Connection> conn_;
  uint32_t seq_ = 0;
  uint32_t thread_ = 0;
};

class Call {
 public:
  Call(std::shared_ptr<Connection> conn, Process& process, const proto::Frame& frame);

  Process& process;
  uint32_t thread;  // the requesting thread's host id
  proto::Reader in;

  // True when the request's fields were all read and nothing is left over; otherwise
  // marks the request malformed (the board drops the client) and returns false.
  bool valid();
  void reply(const proto::Writer& payload);
  void fail(uint32_t error) { reply(proto::replyPayload(error)); }
  void succeed() { fail(0); }
  // The handler answers later through the returned object.
  PendingReply defer();

  bool answered() const { return answered_; }
  bool malformed() const { return malformed_; }
  Connection& connection() const { return *conn_; }

 private:
  std::shared_ptr<Connection> conn_;
  uint32_t seq_;
  bool answered_ = false;
  bool malformed_ = false;
};

}  // namespace zel::board
