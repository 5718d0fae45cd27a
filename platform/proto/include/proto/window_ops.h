// Window ops: the board's window manager (windows, z-order, foreground, focus,
// capture, atoms), delivery of messages between processes, window surfaces, damage,
// system message boxes and the calibration screen (see schema.h for the form). The
// owner process of a window is always the requesting process.
#pragma once
#include <cstdint>
#include <string>

#include "proto/ops.h"
#include "proto/schema.h"

namespace zel::proto::window {

// Where SetWindowPos puts a window in the z-order.
enum class ZPlace : uint8_t { Top = 0, Bottom = 1, Topmost = 2, NoTopmost = 3 };

struct Hwnd {
  uint32_t hwnd = 0;
  ZEL_FIELDS(hwnd)
};

struct Create {
  static constexpr Op id = kWindowBase + 1;
  static constexpr const char* name = "window.Create";
  struct Request {
    uint32_t parent = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;
    std::string className;
    std::string title;
    ZEL_FIELDS(parent, style, exStyle, rect, className, title)
  };
  using Reply = Hwnd;
};

// Only the owner process may destroy a window.
struct Destroy {
  static constexpr Op id = kWindowBase + 2;
  static constexpr const char* name = "window.Destroy";
  using Request = Hwnd;
  using Reply = Empty;
};

struct Info {
  static constexpr Op id = kWindowBase + 3;
  static constexpr const char* name = "window.Info";
  using Request = Hwnd;
  struct Reply {
    std::string className;
    std::string title;
    uint32_t pid = 0;
    uint32_t tid = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;
    bool visible = false;
    uint32_t parent = 0;
    ZEL_FIELDS(className, title, pid, tid, style, exStyle, rect, visible, parent)
  };
};

// A name left out (has... false) matches every window; the reply's hwnd is 0 for none.
struct Find {
  static constexpr Op id = kWindowBase + 4;
  static constexpr const char* name = "window.Find";
  struct Request {
    bool hasClass = false;
    std::string className;
    bool hasTitle = false;
    std::string title;
    ZEL_FIELDS(hasClass, className, hasTitle, title)
  };
  using Reply = Hwnd;
};

struct SetTitle {
  static constexpr Op id = kWindowBase + 5;
  static constexpr const char* name = "window.SetTitle";
  struct Request {
    uint32_t hwnd = 0;
    std::string title;
    ZEL_FIELDS(hwnd, title)
  };
  using Reply = Empty;
};

struct SetStyles {
  static constexpr Op id = kWindowBase + 6;
  static constexpr const char* name = "window.SetStyles";
  struct Request {
    uint32_t hwnd = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    ZEL_FIELDS(hwnd, style, exStyle)
  };
  using Reply = Empty;
};

struct Show {
  static constexpr Op id = kWindowBase + 7;
  static constexpr const char* name = "window.Show";
  struct Request {
    uint32_t hwnd = 0;
    bool visible = false;
    bool activate = false;
    ZEL_FIELDS(hwnd, visible, activate)
  };
  using Reply = Empty;
};

struct SetRect {
  static constexpr Op id = kWindowBase + 8;
  static constexpr const char* name = "window.SetRect";
  struct Request {
    uint32_t hwnd = 0;
    Rect rect;
    ZEL_FIELDS(hwnd, rect)
  };
  using Reply = Empty;
};

// A place outside ZPlace is refused with ERROR_INVALID_PARAMETER.
struct Place {
  static constexpr Op id = kWindowBase + 9;
  static constexpr const char* name = "window.Place";
  struct Request {
    uint32_t hwnd = 0;
    ZPlace place = ZPlace::Top;
    ZEL_FIELDS(hwnd, place)
  };
  using Reply = Empty;
};

// fromPaint: asked while the window paints (see WindowManager::setForegroundFromPaint).
// The reply is the previous foreground window.
struct SetForeground {
  static constexpr Op id = kWindowBase + 10;
  static constexpr const char* name = "window.SetForeground";
  struct Request {
    uint32_t hwnd = 0;
    bool fromPaint = false;
    ZEL_FIELDS(hwnd, fromPaint)
  };
  using Reply = Hwnd;
};

struct Foreground {
  static constexpr Op id = kWindowBase + 11;
  static constexpr const char* name = "window.Foreground";
  using Request = Empty;
  using Reply = Hwnd;
};

struct LastActivePopup {
  static constexpr Op id = kWindowBase + 12;
  static constexpr const char* name = "window.LastActivePopup";
  using Request = Hwnd;
  using Reply = Hwnd;
};

// The focus of the requesting thread; hwnd 0 clears it. The reply is the previous one.
struct SetFocus {
  static constexpr Op id = kWindowBase + 13;
  static constexpr const char* name = "window.SetFocus";
  using Request = Hwnd;
  using Reply = Hwnd;
};

// The focus of the requesting thread.
struct Focus {
  static constexpr Op id = kWindowBase + 14;
  static constexpr const char* name = "window.Focus";
  using Request = Empty;
  using Reply = Hwnd;
};

// The reply is the previous capture window.
struct SetCapture {
  static constexpr Op id = kWindowBase + 15;
  static constexpr const char* name = "window.SetCapture";
  using Request = Hwnd;
  using Reply = Hwnd;
};

struct ReleaseCapture {
  static constexpr Op id = kWindowBase + 16;
  static constexpr const char* name = "window.ReleaseCapture";
  using Request = Empty;
  using Reply = Hwnd;
};

struct Capture {
  static constexpr Op id = kWindowBase + 17;
  static constexpr const char* name = "window.Capture";
  using Request = Empty;
  using Reply = Hwnd;
};

struct RegisterMessage {
  static constexpr Op id = kWindowBase + 18;
  static constexpr const char* name = "window.RegisterMessage";
  struct Request {
    std::string name;
    ZEL_FIELDS(name)
  };
  struct Reply {
    uint32_t atom = 0;
    ZEL_FIELDS(atom)
  };
};

struct Message {
  uint32_t hwnd = 0;
  uint32_t msg = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  ZEL_FIELDS(hwnd, msg, wParam, lParam)
};

struct Post {
  static constexpr Op id = kWindowBase + 19;
  static constexpr const char* name = "window.Post";
  using Request = Message;
  using Reply = Empty;
};

// Answered once the receiver replied; delivered false when the window or its process
// went away first.
struct Send {
  static constexpr Op id = kWindowBase + 20;
  static constexpr const char* name = "window.Send";
  using Request = Message;
  struct Reply {
    bool delivered = false;
    int64_t result = 0;
    ZEL_FIELDS(delivered, result)
  };
};

// The receiver's answer to DeliverSent; taken false when no window procedure took it
// (the window or its thread was gone).
struct SendReply {
  static constexpr Op id = kWindowBase + 21;
  static constexpr const char* name = "window.SendReply";
  struct Request {
    uint64_t token = 0;
    int64_t result = 0;
    bool taken = false;
    ZEL_FIELDS(token, result, taken)
  };
  using Reply = NoReply;
};

// The path of the surface socket. On it a client passes a window's pixels: one
// message of u32 hwnd, i32 width, i32 height with the memfd (sealed against
// shrinking) as SCM_RIGHTS; the board answers one byte, 0 accepted, 1 refused.
struct SurfaceSocket {
  static constexpr Op id = kWindowBase + 22;
  static constexpr const char* name = "window.SurfaceSocket";
  using Request = Empty;
  struct Reply {
    std::string path;
    ZEL_FIELDS(path)
  };
};

// The rectangle is in client coordinates.
struct Damage {
  static constexpr Op id = kWindowBase + 23;
  static constexpr const char* name = "window.Damage";
  struct Request {
    uint32_t hwnd = 0;
    Rect rect;
    ZEL_FIELDS(hwnd, rect)
  };
  using Reply = NoReply;
};

// Answered by BoxDone with the same boxId.
struct ShowMessageBox {
  static constexpr Op id = kWindowBase + 24;
  static constexpr const char* name = "window.ShowMessageBox";
  struct Request {
    uint64_t boxId = 0;
    uint32_t owner = 0;
    uint32_t type = 0;
    std::string caption;
    std::string text;
    ZEL_FIELDS(boxId, owner, type, caption, text)
  };
  using Reply = NoReply;
};

// Answered by BoxDone (result 1) once the targets were touched.
struct Calibrate {
  static constexpr Op id = kWindowBase + 25;
  static constexpr const char* name = "window.Calibrate";
  struct Request {
    uint64_t boxId = 0;
    ZEL_FIELDS(boxId)
  };
  using Reply = NoReply;
};

// Composes the damage reported so far first, so the frame holds every paint this
// process finished before asking.
struct Compose {
  static constexpr Op id = kWindowBase + 26;
  static constexpr const char* name = "window.Compose";
  using Request = Empty;
  struct Reply {
    uint64_t frameNumber = 0;
    ZEL_FIELDS(frameNumber)
  };
};

// Events. Deliveries, exposure and Placed go to the thread that owns the window,
// BoxDone to the thread that opened the box, ForegroundChanged to every process
// (thread 0).

// senderPid is the board's own for input.
struct DeliverPosted {
  static constexpr Op id = kWindowBase + 0x800;
  static constexpr const char* name = "window.DeliverPosted";
  struct Payload {
    Message message;
    uint32_t senderPid = 0;
    ZEL_FIELDS(message, senderPid)
  };
};

// Answered with SendReply and the same token.
struct DeliverSent {
  static constexpr Op id = kWindowBase + 0x801;
  static constexpr const char* name = "window.DeliverSent";
  struct Payload {
    uint64_t token = 0;
    Message message;
    uint32_t senderPid = 0;
    ZEL_FIELDS(token, message, senderPid)
  };
};

struct Exposure {
  static constexpr Op id = kWindowBase + 0x803;
  static constexpr const char* name = "window.Exposure";
  struct Payload {
    uint32_t hwnd = 0;
    bool hasVisiblePart = false;
    ZEL_FIELDS(hwnd, hasVisiblePart)
  };
};

struct BoxDone {
  static constexpr Op id = kWindowBase + 0x804;
  static constexpr const char* name = "window.BoxDone";
  struct Payload {
    uint64_t boxId = 0;
    uint32_t result = 0;
    ZEL_FIELDS(boxId, result)
  };
};

// hwnd 0: none. Sent before the board answers anything after the change.
struct ForegroundChanged {
  static constexpr Op id = kWindowBase + 0x805;
  static constexpr const char* name = "window.ForegroundChanged";
  using Payload = Hwnd;
};

// Another thread, of this process or another, showed, hid, moved or sized the window:
// its state now, for the records its own thread keeps. Sent before the board answers
// the thread that asked, so the owner never reads an older state once that call returned.
struct Placed {
  static constexpr Op id = kWindowBase + 0x806;
  static constexpr const char* name = "window.Placed";
  struct Payload {
    uint32_t hwnd = 0;
    bool visible = false;
    Rect rect;
    ZEL_FIELDS(hwnd, visible, rect)
  };
};

using Ops = OpList<Create, Destroy, Info, Find, SetTitle, SetStyles, Show, SetRect, Place, SetForeground, Foreground,
                   LastActivePopup, SetFocus, Focus, SetCapture, ReleaseCapture, Capture, RegisterMessage, Post, Send,
                   SendReply, SurfaceSocket, Damage, ShowMessageBox, Calibrate, Compose>;
using Events = OpList<DeliverPosted, DeliverSent, Exposure, BoxDone, ForegroundChanged, Placed>;

}  // namespace zel::proto::window
