// The device ops of the board protocol.
#include "devices/device_handlers.h"

#include "core/core_handlers.h"
#include "devices/device_availability.h"
#include "devices/sound_relay.h"
#include "proto/device_ops.h"

namespace zel::devices {

namespace {
// No device read or control answer is larger.
constexpr uint32_t kMaxTransfer = 4096;
// As the runtime allows: longer than any sound of the suite.
constexpr size_t kMaxRelayedWave = 8u << 20;

// Null both when the handle resolves to nothing and when it names another kind of object, so
// callers need one test only. The shared pointer keeps the device alive for the whole call.
std::shared_ptr<BoardDevice> deviceOf(board::Board& board, board::Call& call, uint32_t handle) {
  auto h = std::dynamic_pointer_cast<DeviceHandle>(board::resolveHandle(board, call, handle));
  return h ? h->device : nullptr;
}
}  // namespace

// The handlers keep references to the hub and its board, so both must outlive every call the board
// can dispatch.
void installDeviceHandlers(DeviceHub& hub) {
  board::Board& board = hub.board();
  namespace op = proto::device;
  // Opening honours the devices taken off with `zel device`.
  installDeviceAvailabilityVerb(hub);

  board.handle<op::Open>([&hub](board::Call& call, const op::Open::Request& r) -> op::Open::Reply {
    // The access is not looked at: every device here is opened for reading and writing.
    auto device = hub.device(r.name);
    // An unknown name and a device taken off end in the same error, so the opening program cannot
    // tell them apart.
    if (!device || !hub.availability().available(r.name)) {
      call.fail(proto::kErrorFileNotFound);
      return {};
    }
    // Each opening gets its own handle, but handles of one name share the hub's single device
    // object and so its state.
    return {call.process.addHandle(std::make_shared<DeviceHandle>(device))};
  });

  board.handle<op::Read>([&board](board::Call& call, const op::Read::Request& r) -> op::Data {
    auto device = deviceOf(board, call, r.handle);
    if (!device) {
      call.fail(proto::kErrorInvalidHandle);
      return {};
    }
    op::Data out;
    // A request for 10000 bytes reaches the device as 4096. Whatever the device put into the data
    // is returned even beside an error.
    if (uint32_t error = device->read(std::min(r.maxBytes, kMaxTransfer), out.data)) call.fail(error);
    return out;
  });

  board.handle<op::Write>([&board](board::Call& call, const op::Write::Request& r) -> op::Write::Reply {
    auto device = deviceOf(board, call, r.handle);
    if (!device) {
      call.fail(proto::kErrorInvalidHandle);
      return {};
    }
    size_t written = 0;
    // The count goes back with the error too; it stays 0 unless the device sets it.
    if (uint32_t error = device->write(r.data, written)) call.fail(error);
    return {static_cast<uint32_t>(written)};
  });

  board.handle<op::Control>([&board](board::Call& call, const op::Control::Request& r) -> op::Data {
    auto device = deviceOf(board, call, r.handle);
    if (!device) {
      call.fail(proto::kErrorInvalidHandle);
      return {};
    }
    ControlBuffers buffers;
    buffers.hasIn = r.hasIn;
    buffers.in = r.in;
    buffers.hasOut = r.hasOut;
    buffers.outSize = r.outSize;
    ControlResult result = device->control(r.code, buffers);
    if (result.error) call.fail(result.error);
    // The caller's buffer size bounds the answer: 12 bytes for an outSize of 8 are cut to 8, and
    // this cut alone raises no error.
    if (result.out.size() > buffers.outSize) result.out.resize(buffers.outSize);
    return {std::move(result.out)};
  });

  board.handle<op::SetNotification>(
      [&hub](board::Call& call, const op::SetNotification::Request& r) -> op::SetNotification::Reply {
        // Only the device-change event can be subscribed to. Any other event leaves the id at 0,
        // which means refused and is reported as an invalid parameter.
        uint32_t id =
            r.event == kNotificationEventDeviceChange ? hub.notifications().add(call.process.pid, r.application) : 0;
        if (!id) call.fail(proto::kErrorInvalidParameter);
        return {id};
      });

  board.handle<op::ClearNotification>([&hub](board::Call& call, const op::ClearNotification::Request& r) {
    if (!hub.notifications().remove(r.id)) call.fail(proto::kErrorInvalidHandle);
  });

  board.handle<op::PlaySound>([&board](board::Call& call, const op::PlaySound::Request& r) {
    const auto& wave = r.wave;
    std::string what =
        r.name.empty() ? std::to_string(wave.size()) + " bytes of WAVE data from memory" : "\"" + r.name + "\"";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", r.flags);
    // Logged before the checks below, so a request leaves a trace even when nothing is played.
    // Those checks return without call.fail, so the program is not told that its sound was
    // dropped.
    board.log().write(call.process.exeName, "PlaySound " + what + " flags " + hex);
    if (wave.empty()) return;
    if (!isWaveImage(wave)) return board.log().write(call.process.exeName, "PlaySound: not a WAVE image, not played");
    if (wave.size() > kMaxRelayedWave) return board.log().write(call.process.exeName, "PlaySound: too long to play");
    relaySound(wave);
  });
}

}  // namespace zel::devices
