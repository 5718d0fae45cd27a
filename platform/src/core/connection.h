// The process's one connection to the board (a Unix socket, path in ZEL_BOARD), and
// its demultiplexer: every thread waits on its own replies, and events the board
// pushes to a thread are run on that thread.
//
// Requests:
//   auto r = ce::Connection::get()->call(op, writer);   // blocks the calling thread only
//   if (r.error) { SetLastError(r.error); return FALSE; }
//   auto in = r.fields();                                // the reply's own fields
// A request without a reply (a notice) goes with notify(op, writer). A call that
// must serve its thread while it waits (a SendMessage handles the messages sent to
// the thread meanwhile) passes `onWake`: it runs after each event the thread ran
// and on each wake() of the thread.
//
// Events (board -> a thread of this process):
// - setThreadEventHandler(op, fn): fn runs on the thread the event is addressed to,
//   whenever that thread is inside call() (waiting for any reply: a wait, a send, a
//   read) or inside pumpEvents(). This is how a thread blocked in the board still
//   handles, say, a message sent to one of its windows, and then resumes waiting.
//   fn may itself call() (re-entrancy nests). Events for a thread queue up in its
//   inbox, in arrival order, until it next calls or pumps.
// - setProcessEventHandler(op, fn): fn runs on the connection's reader thread for
//   events addressed to the process (thread 0), and for events addressed to a thread
//   that has no inbox (it ended, or never called the board). It must be quick and
//   must not call(); events to thread 0 without such a handler go to the main
//   thread's inbox.
// - setInlineEventHandler(op, fn): fn runs on whichever thread reads the socket (the
//   reader thread or a waiting one), at once, before any later frame is routed. It
//   must only take short locks (it may wake()) and never call(); it spares the event
//   the hand-over to the reader thread.
// Events without any handler are dropped.
//
// Reading: a thread that waits (in call() or pumpEvents()) while nobody else reads the
// socket reads it itself, so its own reply needs no hand-off; what it reads for other
// threads goes to them. It gives the read role up before it runs anything of its own,
// and hands process events to the reader thread together with the role, so handlers
// never run on a waiting thread. The reader thread reads whenever no waiting thread
// has read for a moment; a role given up and taken again at once never wakes it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"
#include "proto/frame.h"

namespace ce {

struct ThreadInbox;

struct BoardReply {
  DWORD error = 0;  // ERROR_BROKEN_PIPE when the board is gone
  std::vector<uint8_t> payload;
  // The reply's fields after the error code.
  zel::proto::Reader fields() const {
    zel::proto::Reader r(payload);
    r.u32();
    return r;
  }
};

class Connection {
 public:
  using EventHandler = std::function<void(const zel::proto::Frame& event)>;

  // The connection, opened on first use. Null with ERROR_NOT_READY (and a one-line
  // hint on stderr, once) when the process was not started by a board.
  static Connection* get();
  // Like get(), but never prints.
  static Connection* tryGet();

  BoardReply call(zel::proto::Op op, const zel::proto::Writer& request, const std::function<void()>& onWake = {});
  bool notify(zel::proto::Op op, const zel::proto::Writer& request);

  void setThreadEventHandler(zel::proto::Op op, EventHandler handler);
  void setProcessEventHandler(zel::proto::Op op, EventHandler handler);
  void setInlineEventHandler(zel::proto::Op op, EventHandler handler);
  // Runs the calling thread's queued events, waiting up to timeoutMs (INFINITE too)
  // for the first one or for wake(). Returns how many ran.
  size_t pumpEvents(DWORD timeoutMs);
  // Ends the pumpEvents of thread `tid` early.
  void wake(DWORD tid);
  // The calling thread ends: its inbox (and any event still in it) goes.
  void forgetThread();

  bool alive() const { return alive_.load(); }
  const std::string& exeName() const { return exeName_; }
  const std::string& cePath() const { return cePath_; }
  uint64_t flashBytes() const { return flashBytes_; }
  int64_t clockOffsetMs() const { return clockOffsetMs_.load(); }
  void setClockOffsetMs(int64_t v) { clockOffsetMs_.store(v); }

 private:
  explicit Connection(int fd);
  bool hello();
  void readLoop();
  void runHandedOver(std::unique_lock<std::mutex>& role);
  // Reads what the socket holds into unread_ (the role holder only); false at its end,
  // with what came before the end still to be routed.
  bool readSome();
  // The leader met the socket's end: the role goes and every waiting thread learns.
  void endAsLeader();
  void endReading();
  // Waits until the calling thread has news (the reply `seq`, an event, wake() when
  // `pumping`, the board gone), leading the reading meanwhile when it can. False on
  // reaching the deadline.
  bool awaitNews(ThreadInbox& mine, uint32_t seq, bool pumping,
                 std::optional<std::chrono::steady_clock::time_point> deadline);
  bool hasNews(ThreadInbox& box, uint32_t seq, bool pumping);
  bool tryLead(DWORD tid);
  bool lead(ThreadInbox& mine, uint32_t seq, bool pumping,
            std::optional<std::chrono::steady_clock::time_point> deadline);
  void offerRole();
  void dropFollower(ThreadInbox& box);
  EventHandler processHandler(zel::proto::Op op);
  EventHandler inlineHandler(const zel::proto::Frame& frame);
  // The handler an event runs on the reader thread, or null when it goes to an inbox.
  EventHandler readerHandler(const zel::proto::Frame& event);
  std::shared_ptr<ThreadInbox> existingInbox(DWORD tid);
  void route(zel::proto::Frame frame);
  void dispatch(const zel::proto::Frame& event);
  std::shared_ptr<ThreadInbox> inbox(DWORD tid);
  bool send(zel::proto::Op op, uint32_t seq, const zel::proto::Writer& request);

  int fd_;
  std::mutex writeLock_;
  std::mutex inboxLock_;
  std::vector<std::pair<DWORD, std::shared_ptr<ThreadInbox>>> inboxes_;
  std::mutex handlerLock_;
  std::vector<std::pair<zel::proto::Op, EventHandler>> threadHandlers_;
  std::vector<std::pair<zel::proto::Op, EventHandler>> processHandlers_;
  std::vector<std::pair<zel::proto::Op, EventHandler>> inlineHandlers_;
  // The read role: the reader thread, one waiting thread (leader_), or nobody.
  std::mutex roleLock_;
  bool readerLeads_ = false;
  bool readerBusy_ = false;  // mid-frame or running handlers: not to be taken over
  DWORD leader_ = 0;
  std::vector<ThreadInbox*> followers_;        // waiting threads that would read
  std::vector<zel::proto::Frame> handedOver_;  // process events for the reader thread
  int readerWakeFd_ = -1;
  int leaderWakeFd_ = -1;
  int graceFd_ = -1;  // the reader thread's turn once the role stays free
  bool graceArmed_ = false;
  std::chrono::steady_clock::time_point releasedAt_;  // the role last left free
  // What the role holder has read and not yet routed; it only ever holds the start of
  // a frame when the role is given up, so the next holder may poll the socket first.
  zel::proto::FrameCutter unread_;
  std::vector<uint8_t> readBuffer_ = std::vector<uint8_t>(64 * 1024);
  std::atomic<uint32_t> nextSeq_{1};
  std::atomic<bool> alive_{true};
  DWORD mainThread_ = 0;
  std::string exeName_;
  std::string cePath_;
  uint64_t flashBytes_ = 0;
  std::atomic<int64_t> clockOffsetMs_{0};
};

// The calling thread's host id (the id the board knows it by).
DWORD currentThreadId();

}  // namespace ce
