// Op codes of the board protocol, one range per concern.
//
// Extending the protocol (another module adds its own requests and events):
// 1. Take your concern's range below and declare your ops in a header of your own,
//    proto/<concern>_ops.h, as constants in namespace zel::proto::<concern>:
//        namespace zel::proto::window { constexpr Op CreateWindow = kWindowBase + 1; }
//    Requests and events share the range; give events their own constants.
// 2. Document the payload of each op beside its constant (fields in codec order).
// 3. Board side: register a handler per request op from your module's install
//    function: `board.registerHandler(window::CreateWindow, fn)` (board/core/board.h).
//    Client side: send with `ce::Connection::call(op, writer)` and register event
//    handlers with `ce::Connection::setThreadEventHandler(op, fn)`
//    (platform/src/core/connection.h).
// No central switch exists: an op without a registered handler is answered with
// ERROR_NOT_SUPPORTED, so adding a concern never touches another's files.
//
// A request sent with seq 0 is a notice: the board handles it and sends no reply.
#pragma once
#include "proto/frame.h"

namespace zel::proto {

constexpr Op kCoreBase = 0x0000;     // proto/core_ops.h
constexpr Op kWindowBase = 0x1000;   // windows, messages, paint, dialogs, message boxes
constexpr Op kGdiBase = 0x2000;      // surfaces shared with the compositor
constexpr Op kDeviceBase = 0x3000;   // SPI0:, PWM1:, PIC0:, CIS1:, overlays
constexpr Op kStorageBase = 0x4000;  // cards, store information
constexpr Op kFilesBase = 0x5000;    // anything of the file API that needs the board
constexpr Op kMcuBase = 0x6000;
constexpr Op kRangeSize = 0x1000;

}  // namespace zel::proto
