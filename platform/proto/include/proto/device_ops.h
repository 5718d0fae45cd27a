// Device ops: stream devices opened with CreateFile ("SPI0:", "PWM1:", "PIC0:",
// "CIS1:"), user notifications and sound (see schema.h for the form).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "proto/ops.h"
#include "proto/schema.h"

namespace zel::proto::device {

// The handle is a board handle; CloseHandle closes it.
struct Open {
  static constexpr Op id = kDeviceBase + 1;
  static constexpr const char* name = "device.Open";
  struct Request {
    std::string name;
    uint32_t access = 0;
    ZEL_FIELDS(name, access)
  };
  struct Reply {
    uint32_t handle = 0;
    ZEL_FIELDS(handle)
  };
};

struct Data {
  std::vector<uint8_t> data;
  ZEL_FIELDS(data)
};

// Never waits.
struct Read {
  static constexpr Op id = kDeviceBase + 2;
  static constexpr const char* name = "device.Read";
  struct Request {
    uint32_t handle = 0;
    uint32_t maxBytes = 0;
    ZEL_FIELDS(handle, maxBytes)
  };
  using Reply = Data;
};

struct Write {
  static constexpr Op id = kDeviceBase + 3;
  static constexpr const char* name = "device.Write";
  struct Request {
    uint32_t handle = 0;
    std::vector<uint8_t> data;
    ZEL_FIELDS(handle, data)
  };
  struct Reply {
    uint32_t written = 0;
    ZEL_FIELDS(written)
  };
};

// DeviceIoControl; has... tells whether the caller passed that buffer at all.
struct Control {
  static constexpr Op id = kDeviceBase + 4;
  static constexpr const char* name = "device.Control";
  struct Request {
    uint32_t handle = 0;
    uint32_t code = 0;
    bool hasIn = false;
    std::vector<uint8_t> in;
    bool hasOut = false;
    uint32_t outSize = 0;
    ZEL_FIELDS(handle, code, hasIn, in, hasOut, outSize)
  };
  using Reply = Data;
};

// event is a NOTIFICATION_EVENT_* value.
struct SetNotification {
  static constexpr Op id = kDeviceBase + 5;
  static constexpr const char* name = "device.SetNotification";
  struct Request {
    uint32_t event = 0;
    std::string application;
    ZEL_FIELDS(event, application)
  };
  struct Reply {
    uint32_t id = 0;
    ZEL_FIELDS(id)
  };
};

struct ClearNotification {
  static constexpr Op id = kDeviceBase + 6;
  static constexpr const char* name = "device.ClearNotification";
  struct Request {
    uint32_t id = 0;
    ZEL_FIELDS(id)
  };
  using Reply = Empty;
};

// name is empty when the sound comes from memory; wave is empty when it is named.
struct PlaySound {
  static constexpr Op id = kDeviceBase + 7;
  static constexpr const char* name = "device.PlaySound";
  struct Request {
    uint32_t flags = 0;
    std::string name;
    std::vector<uint8_t> wave;
    ZEL_FIELDS(flags, name, wave)
  };
  using Reply = NoReply;
};

using Ops = OpList<Open, Read, Write, Control, SetNotification, ClearNotification, PlaySound>;

}  // namespace zel::proto::device
