// Both ends of the board protocol spend their time waiting for each other, so each
// message costs a few thread wake-ups. On a host where other work keeps the CPUs busy,
// the scheduler lets a running thread finish its slice (about 3 ms) before a thread it
// wakes runs; a thread asking for a short slice is run at once instead.
#pragma once

namespace zel::proto {

// Asks for the shortest slice for the calling thread, and so for every thread and
// process it starts later. Without effect on kernels that do not know the request.
void preferPromptWakeups();

}  // namespace zel::proto
