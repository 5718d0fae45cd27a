// Waiting on a thread that owns windows: messages other threads send to its windows
// are handled meanwhile, so a thread that sends to them cannot deadlock the wait.
#pragma once
#include "ce/types.h"

// What waiting on the object gave (WAIT_OBJECT_0 once signalled), or WAIT_TIMEOUT after
// timeoutMs (INFINITE: no limit).
DWORD WaitHandlingSentMessages(HANDLE object, DWORD timeoutMs);
