// Room a board queue keeps for this process's write ends: while an end has credit,
// a write is sent without waiting for the board, since it cannot fail for want of room.
#pragma once
#include "ce/types.h"

namespace ce {

// Takes one credit of the end for a record of `size` bytes; false when it has none
// or the record is larger than the queue takes (the board then says why).
bool takeQueueCredit(HANDLE end, DWORD size);
void setQueueCredits(HANDLE end, DWORD credits, DWORD maxMessage);
// The end is closed: its credits go with it.
void forgetQueueCredits(HANDLE end);

}  // namespace ce
