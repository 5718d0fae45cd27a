// Records the board pushed to a read end ahead of its reads (it does so only for a
// queue's sole reader, a standing one), kept in read order: alerts first, each kind in
// arrival order. When an alert waits on the board behind them the board says so, and
// the next read fetches that alert first. A reader that ends loses what it holds here,
// at most kQueuePushWindow records.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "ce/types.h"

namespace ce {

struct AheadRecord {
  std::vector<uint8_t> bytes;
  DWORD flags = 0;
};

enum class AheadState {
  Record,        // one is handed out
  Empty,         // none held, and the board pushes no more: ask it
  Standing,      // none held yet; the board pushes them as they come
  AlertWaiting,  // an alert waits on the board: fetch it first
  Closed,        // the end was closed meanwhile
};

// The next record kept for the end, if any.
AheadState takeReadAhead(HANDLE end, AheadRecord& record);
// Puts a record back in front (the caller's buffer was too small for it).
void returnReadAhead(HANDLE end, AheadRecord record);
// A new end got this handle value: whatever an earlier end of that value left goes.
void resetReadAhead(HANDLE end);
// The caller asks the board to push the end's records; records may come before the answer.
void beginStanding(HANDLE end);
void setStanding(HANDLE end, bool granted);
// Waits up to timeoutMs for the end's next record (or its closing, or the end of its
// standing), running the thread's connection events meanwhile.
void awaitReadAhead(HANDLE end, DWORD timeoutMs);
// The reader took a pushed record; now and then the board is told, so it pushes more.
void noteTaken(HANDLE end);
// Tells the board at once of every pushed record taken (before a wait on the end).
void acknowledgeTaken(HANDLE end);
DWORD readAheadCount(HANDLE end);
// The end is closed: what it held goes, and its waiting readers wake.
void forgetReadAhead(HANDLE end);
// Called once the connection exists: listens for the board's pushes and notices.
void listenForQueueAlerts();

}  // namespace ce
