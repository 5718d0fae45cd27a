// One client connection: the frames in, the bytes out (buffered when the client
// reads slowly), and the process it speaks for, known from the socket's peer
// credentials and never from what the client says.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "proto/frame.h"

namespace zel::board {

class EventLoop;
class Process;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // fd -1: a client inside the board's process (see Board::connectInProcess); what
  // is sent to it is dropped.
  Connection(EventLoop& loop, int fd, std::shared_ptr<Process> process);
  ~Connection();

  void send(std::vector<uint8_t> bytes);
  // Reads what is there; the frames received, and false once the peer is gone or sent
  // a malformed frame (see malformed()).
  bool receive(std::vector<proto::Frame>& frames);
  void flush();
  bool malformed() const { return cutter_.malformed(); }
  // Why receive() gave up on a peer that is still there ("" when it went).
  std::string dropReason() const;
  void close();
  bool closed() const { return !open_; }

  int fd() const { return fd_; }
  const std::shared_ptr<Process>& process() const { return process_; }

 private:
  EventLoop& loop_;
  int fd_;
  bool open_ = true;
  std::shared_ptr<Process> process_;
  proto::FrameCutter cutter_;
  void accountPartial(bool progressed);

  std::vector<uint8_t> out_;
  size_t outPos_ = 0;
  bool wantWrite_ = false;
  // The unfinished frame this connection holds, as counted in the board's total.
  size_t partialCounted_ = 0;
  uint64_t partialTimer_ = 0;
  bool overBudget_ = false;
  bool stalled_ = false;
};

}  // namespace zel::board
