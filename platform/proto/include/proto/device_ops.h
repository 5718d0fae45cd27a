// Device ops: stream devices opened with CreateFile ("SPI0:", "PWM1:", "PIC0:",
// "CIS1:"), user notifications and sound. Fields in codec order; "-> " gives the
// reply's fields after the error code.
#pragma once
#include "proto/ops.h"

namespace zel::proto::device {

// str name, u32 access -> u32 handle (a board handle; CloseHandle closes it)
constexpr Op Open = kDeviceBase + 1;
// u32 handle, u32 maxBytes -> bytes data (never waits)
constexpr Op Read = kDeviceBase + 2;
// u32 handle, bytes data -> u32 written
constexpr Op Write = kDeviceBase + 3;
// u32 handle, u32 code, u8 hasIn, bytes in, u8 hasOut, u32 outSize -> bytes out
constexpr Op Control = kDeviceBase + 4;
// u32 event (NOTIFICATION_EVENT_*), str application -> u32 id
constexpr Op SetNotification = kDeviceBase + 5;
// u32 id
constexpr Op ClearNotification = kDeviceBase + 6;
// notice: u32 flags, str name ("" when from memory), bytes wave (empty when by name)
constexpr Op PlaySound = kDeviceBase + 7;

}  // namespace zel::proto::device
