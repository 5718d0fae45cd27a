// Entry points for what the board delivers to this process: messages posted or
// sent to its windows from elsewhere, and changes to what of a window can be seen
// and to where it is.
#pragma once
#include <functional>
#include <optional>

#include "ce/window.h"

namespace ce::win {

// False when the window is not (or no longer) one of this process's.
bool deliverPosted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD senderPid);
// `reply` runs once, on the window's thread after it handled the message, or with
// nothing when no window procedure took it.
bool deliverSent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD senderPid,
                 std::function<void(std::optional<LRESULT>)> reply);
// A window that becomes visible on the screen is invalidated whole, as uncovering does.
void setHasVisiblePart(HWND hwnd, bool visible);
// Another thread showed, hid, moved or sized the window; runs on the window's thread.
void setPlacement(HWND hwnd, bool visible, const RECT& rect);

}  // namespace ce::win
