// Window ops: the board's window manager (windows, z-order, foreground, focus,
// capture, atoms), delivery of messages between processes, window surfaces, damage,
// system message boxes and the calibration screen. Fields in codec order; "-> "
// gives the reply's fields after the error code. A rectangle is i32 left, top,
// right, bottom. The owner process of a window is always the requesting process.
#pragma once
#include "proto/ops.h"

namespace zel::proto::window {

// u32 parent, u32 style, u32 exStyle, rect, str className, str title -> u32 hwnd
constexpr Op Create = kWindowBase + 1;
// u32 hwnd (of the requesting process)
constexpr Op Destroy = kWindowBase + 2;
// u32 hwnd -> str className, str title, u32 pid, u32 tid, u32 style, u32 exStyle, rect,
//             u8 visible, u32 parent
constexpr Op Info = kWindowBase + 3;
// u8 hasClass, str className, u8 hasTitle, str title -> u32 hwnd (0: none)
constexpr Op Find = kWindowBase + 4;
// u32 hwnd, str title
constexpr Op SetTitle = kWindowBase + 5;
// u32 hwnd, u32 style, u32 exStyle
constexpr Op SetStyles = kWindowBase + 6;
// u32 hwnd, u8 visible, u8 activate
constexpr Op Show = kWindowBase + 7;
// u32 hwnd, rect
constexpr Op SetRect = kWindowBase + 8;
// u32 hwnd, u8 ZPlace (0 top, 1 bottom, 2 topmost, 3 no topmost)
constexpr Op Place = kWindowBase + 9;
// u32 hwnd -> u32 previous
constexpr Op SetForeground = kWindowBase + 10;
// -> u32 hwnd
constexpr Op Foreground = kWindowBase + 11;
// u32 hwnd -> u32 popup
constexpr Op LastActivePopup = kWindowBase + 12;
// u32 hwnd (0 clears) -> u32 previous; the focus of the requesting thread
constexpr Op SetFocus = kWindowBase + 13;
// -> u32 hwnd; the focus of the requesting thread
constexpr Op Focus = kWindowBase + 14;
// u32 hwnd -> u32 previous
constexpr Op SetCapture = kWindowBase + 15;
// -> u32 previous
constexpr Op ReleaseCapture = kWindowBase + 16;
// -> u32 hwnd
constexpr Op Capture = kWindowBase + 17;
// str name -> u32 atom
constexpr Op RegisterMessage = kWindowBase + 18;
// u32 hwnd, u32 msg, u64 wParam, i64 lParam
constexpr Op Post = kWindowBase + 19;
// u32 hwnd, u32 msg, u64 wParam, i64 lParam -> u8 delivered, i64 result. Answered once
// the receiver replied (delivered 0: the window or its process went away first).
constexpr Op Send = kWindowBase + 20;
// notice: u64 token (from DeliverSent), i64 result, u8 taken (0: no window procedure
// took it: the window or its thread was gone)
constexpr Op SendReply = kWindowBase + 21;
// -> str path of the surface socket. On it a client passes a window's pixels: one
// message of u32 hwnd, i32 width, i32 height with the memfd (sealed against
// shrinking) as SCM_RIGHTS; the board answers one byte, 0 accepted, 1 refused.
constexpr Op SurfaceSocket = kWindowBase + 22;
// notice: u32 hwnd, rect (client coordinates)
constexpr Op Damage = kWindowBase + 23;
// notice: u64 boxId, u32 owner, u32 type, str caption, str text. Answered by BoxDone.
constexpr Op ShowMessageBox = kWindowBase + 24;
// notice: u64 boxId. Answered by BoxDone (result 1) once the targets were touched.
constexpr Op Calibrate = kWindowBase + 25;
// -> u64 frameNumber: composes the damage reported so far first, so the frame holds
// every paint this process finished before asking.
constexpr Op Compose = kWindowBase + 26;

// Events. Deliveries and exposure go to the thread that owns the window, BoxDone to
// the thread that opened the box, ForegroundChanged to every process (thread 0).
// u32 hwnd, u32 msg, u64 wParam, i64 lParam, u32 senderPid (the board's own for input)
constexpr Op DeliverPosted = kWindowBase + 0x800;
// u64 token, u32 hwnd, u32 msg, u64 wParam, i64 lParam, u32 senderPid
constexpr Op DeliverSent = kWindowBase + 0x801;
// u32 hwnd, u8 hasVisiblePart
constexpr Op Exposure = kWindowBase + 0x803;
// u64 boxId, u32 result
constexpr Op BoxDone = kWindowBase + 0x804;
// u32 hwnd (0: none). Sent before the board answers anything after the change.
constexpr Op ForegroundChanged = kWindowBase + 0x805;

}  // namespace zel::proto::window
