// A stream device of the board as the device ops see it. Every call checks its
// buffers itself: a wrong size or an unknown code is ERROR_INVALID_PARAMETER.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/object.h"
#include "proto/errors.h"

namespace zel::devices {

struct ControlBuffers {
  std::span<const uint8_t> in;
  bool hasIn = false;  // the caller passed an input pointer
  size_t outSize = 0;
  bool hasOut = false;  // the caller passed an output pointer

  // "none" in the driver's table: no input and no output buffer.
  bool none() const { return !hasIn && in.empty() && !hasOut && outSize == 0; }
  bool sizes(size_t inBytes, size_t outBytes) const {
    return in.size() == inBytes && hasIn == (inBytes > 0) && outSize == outBytes && hasOut == (outBytes > 0);
  }
};

struct ControlResult {
  uint32_t error = 0;
  std::vector<uint8_t> out;

  static ControlResult ok(std::vector<uint8_t> out = {}) { return {0, std::move(out)}; }
  static ControlResult invalid() { return {proto::kErrorInvalidParameter, {}}; }
};

class BoardDevice {
 public:
  virtual ~BoardDevice() = default;
  virtual ControlResult control(uint32_t code, const ControlBuffers& buffers) = 0;
  // Stream devices only; the others refuse with ERROR_INVALID_FUNCTION. 0 or an error.
  virtual uint32_t read(size_t max, std::vector<uint8_t>& out) { return proto::kErrorInvalidFunction; }
  virtual uint32_t write(std::span<const uint8_t> bytes, size_t& written) { return proto::kErrorInvalidFunction; }
  // Handles open on the device, from every process.
  virtual void opened() { ++handles_; }
  virtual void closed() { --handles_; }
  int handles() const { return handles_; }

 private:
  int handles_ = 0;
};

// What a process's handle to a device names.
class DeviceHandle : public board::Object {
 public:
  explicit DeviceHandle(std::shared_ptr<BoardDevice> device) : device(std::move(device)) { this->device->opened(); }
  void handleClosed() override {
    if (device) device->closed();
    device.reset();
  }
  std::shared_ptr<BoardDevice> device;
};

}  // namespace zel::devices
