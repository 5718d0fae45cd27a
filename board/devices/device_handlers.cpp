// The device ops of the board protocol.
#include "devices/device_handlers.h"

#include "core/core_handlers.h"
#include "devices/device_availability.h"
#include "devices/sound_relay.h"
#include "proto/device_ops.h"

namespace zel::devices {

namespace {
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidHandle = 6;
// No device read or control answer is larger.
constexpr uint32_t kMaxTransfer = 4096;
// As the runtime allows: longer than any sound of the suite.
constexpr size_t kMaxRelayedWave = 8u << 20;

std::shared_ptr<BoardDevice> deviceOf(board::Board& board, board::Call& call, uint32_t handle) {
  auto h = std::dynamic_pointer_cast<DeviceHandle>(board::resolveHandle(board, call, handle));
  return h ? h->device : nullptr;
}

void replyBytes(board::Call& call, std::span<const uint8_t> bytes) {
  proto::Writer w = proto::replyPayload(0);
  w.bytes(bytes);
  call.reply(w);
}
}  // namespace

void installDeviceHandlers(DeviceHub& hub) {
  board::Board& board = hub.board();
  namespace op = proto::device;
  // Opening honours the devices taken off with `zel device`.
  installDeviceAvailabilityVerb(hub);

  board.registerHandler(op::Open, [&hub](board::Call& call) {
    std::string name = call.in.str();
    call.in.u32();  // access: every device here is opened for reading and writing
    if (!call.valid()) return;
    auto device = hub.device(name);
    if (!device || !hub.availability().available(name)) return call.fail(kErrorFileNotFound);
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(std::make_shared<DeviceHandle>(device)));
    call.reply(w);
  });

  board.registerHandler(op::Read, [&board](board::Call& call) {
    uint32_t handle = call.in.u32();
    uint32_t max = call.in.u32();
    if (!call.valid()) return;
    auto device = deviceOf(board, call, handle);
    if (!device) return call.fail(kErrorInvalidHandle);
    std::vector<uint8_t> out;
    if (uint32_t error = device->read(std::min(max, kMaxTransfer), out)) return call.fail(error);
    replyBytes(call, out);
  });

  board.registerHandler(op::Write, [&board](board::Call& call) {
    uint32_t handle = call.in.u32();
    auto bytes = call.in.bytes();
    if (!call.valid()) return;
    auto device = deviceOf(board, call, handle);
    if (!device) return call.fail(kErrorInvalidHandle);
    size_t written = 0;
    if (uint32_t error = device->write(bytes, written)) return call.fail(error);
    proto::Writer w = proto::replyPayload(0);
    w.u32(static_cast<uint32_t>(written));
    call.reply(w);
  });

  board.registerHandler(op::Control, [&board](board::Call& call) {
    uint32_t handle = call.in.u32();
    uint32_t code = call.in.u32();
    ControlBuffers buffers;
    buffers.hasIn = call.in.u8() != 0;
    buffers.in = call.in.bytes();
    buffers.hasOut = call.in.u8() != 0;
    buffers.outSize = call.in.u32();
    if (!call.valid()) return;
    auto device = deviceOf(board, call, handle);
    if (!device) return call.fail(kErrorInvalidHandle);
    ControlResult result = device->control(code, buffers);
    if (result.error) return call.fail(result.error);
    if (result.out.size() > buffers.outSize) result.out.resize(buffers.outSize);
    replyBytes(call, result.out);
  });

  board.registerHandler(op::SetNotification, [&hub](board::Call& call) {
    uint32_t event = call.in.u32();
    std::string application = call.in.str();
    if (!call.valid()) return;
    uint32_t id = event == kNotificationEventDeviceChange ? hub.notifications().add(call.process.pid, application) : 0;
    if (!id) return call.fail(kErrorInvalidParameter);
    proto::Writer w = proto::replyPayload(0);
    w.u32(id);
    call.reply(w);
  });

  board.registerHandler(op::ClearNotification, [&hub](board::Call& call) {
    uint32_t id = call.in.u32();
    if (!call.valid()) return;
    if (!hub.notifications().remove(id)) return call.fail(kErrorInvalidHandle);
    call.succeed();
  });

  board.registerHandler(op::PlaySound, [&board](board::Call& call) {
    uint32_t flags = call.in.u32();
    std::string name = call.in.str();
    auto wave = call.in.bytes();
    if (!call.valid()) return;
    std::string what = name.empty() ? std::to_string(wave.size()) + " bytes of WAVE data from memory" : "\"" + name + "\"";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", flags);
    board.log().write(call.process.exeName, "PlaySound " + what + " flags " + hex);
    if (wave.empty()) return;
    if (!isWaveImage(wave)) return board.log().write(call.process.exeName, "PlaySound: not a WAVE image, not played");
    if (wave.size() > kMaxRelayedWave) return board.log().write(call.process.exeName, "PlaySound: too long to play");
    relaySound(wave);
  });
}

}  // namespace zel::devices
