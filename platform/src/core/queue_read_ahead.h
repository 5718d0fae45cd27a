// Records a read end took along ahead of its reads (the board hands them out only to
// a queue's sole reader), kept in read order. When an alert arrives behind them the
// board says so, and the next read fetches that alert first.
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

// The next record kept for the end, if any. `alertWaiting` tells that the board has an
// alert for the end that must be read before it.
std::optional<AheadRecord> takeReadAhead(HANDLE end, bool& alertWaiting);
// Puts a record back in front (the caller's buffer was too small for it).
void returnReadAhead(HANDLE end, AheadRecord record);
void keepReadAhead(HANDLE end, std::vector<AheadRecord> records);
DWORD readAheadCount(HANDLE end);
void forgetReadAhead(HANDLE end);
// Called once the connection exists: listens for the board's alert notices.
void listenForQueueAlerts();

}  // namespace ce
