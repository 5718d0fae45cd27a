// Op codes of the board protocol, one range per concern.
//
// Extending the protocol (another module adds its own requests and events):
// 1. Take your concern's range below and declare each op once in a header of your
//    own, proto/<concern>_ops.h, as a struct of the schema (proto/schema.h): its
//    number, its name, its request's fields and its reply's; list them in the
//    header's Ops (and Events), which the schema's tests and the fuzz target go over.
// 2. Board side: `board.handle<Op>(fn)` from your module's handlers file
//    (board/core/board.h); fn gets the decoded request.
//    Client side: `ask<Op>(connection, request)` or `tell<Op>` for a notice, and
//    `onEvent<Event>(fn)` for an event handler (platform/src/core/board_call.h).
// No central switch exists: an op without a registered handler is answered with
// ERROR_NOT_SUPPORTED, so adding a concern never touches another's files; an op
// registered twice stops the board at start.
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
