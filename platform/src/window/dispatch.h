// Calling window procedures with the sender of the message on record.
#pragma once
#include "ce/window.h"
#include "window/thread_queue.h"

namespace ce::win {

// Runs the window's procedure on the calling thread; 0 when the window is gone.
LRESULT callProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, SenderContext sender);
// Handles a message sent from another thread on the window's own thread.
LRESULT handleSent(const SentMessage& m);

}  // namespace ce::win
