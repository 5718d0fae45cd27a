// Calling window procedures with the sender of the message on record.
#pragma once
#include <optional>

#include "ce/window.h"
#include "window/thread_queue.h"

namespace ce::win {

// Runs the window's procedure on the calling thread; nothing when the window (or
// its procedure) is gone, so senders know whether the message was taken.
std::optional<LRESULT> callProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, SenderContext sender);
// The window whose WM_PAINT the calling thread is handling; null when none.
HWND paintingWindow();
// Handles a message sent from another thread on the window's own thread.
std::optional<LRESULT> handleSent(const SentMessage& m);

}  // namespace ce::win
