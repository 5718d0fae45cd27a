#include "devices/device_object.h"

#include <algorithm>
#include <cstring>

#include "ce/errors.h"
#include "core/board_call.h"
#include "files/device_hook.h"
#include "proto/core_ops.h"
#include "proto/device_ops.h"

namespace ce {

namespace {
BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}
}  // namespace

std::shared_ptr<LocalObject> openDevice(std::string_view name, DWORD access) {
  zel::proto::Writer w;
  w.str(name).u32(access);
  auto reply = boardCall(zel::proto::device::Open, w);
  if (!reply) return nullptr;
  auto in = reply->fields();
  uint32_t handle = in.u32();
  if (!in.ok()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return std::make_shared<DeviceObject>(handle);
}

BOOL DeviceObject::read(void* buffer, DWORD size, DWORD* done) {
  zel::proto::Writer w;
  w.u32(boardHandle_).u32(size);
  auto reply = boardCall(zel::proto::device::Read, w);
  if (!reply) return FALSE;
  auto in = reply->fields();
  auto bytes = in.bytes();
  if (!in.ok() || bytes.size() > size) return fail(ERROR_INVALID_DATA);
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  if (done) *done = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL DeviceObject::write(const void* buffer, DWORD size, DWORD* done) {
  zel::proto::Writer w;
  w.u32(boardHandle_).bytes(buffer, size);
  auto reply = boardCall(zel::proto::device::Write, w);
  if (!reply) return FALSE;
  auto in = reply->fields();
  uint32_t written = in.u32();
  if (!in.ok()) return fail(ERROR_INVALID_DATA);
  if (done) *done = written;
  return TRUE;
}

BOOL DeviceObject::control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
  if ((!in && inSize) || (!out && outSize)) return fail(ERROR_INVALID_PARAMETER);
  zel::proto::Writer w;
  w.u32(boardHandle_).u32(code).u8(in ? 1 : 0).bytes(in, inSize).u8(out ? 1 : 0).u32(outSize);
  auto reply = boardCall(zel::proto::device::Control, w);
  if (!reply) return FALSE;
  auto fields = reply->fields();
  auto bytes = fields.bytes();
  if (!fields.ok() || bytes.size() > outSize) return fail(ERROR_INVALID_DATA);
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  if (returned) *returned = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL DeviceObject::close() {
  zel::proto::Writer w;
  w.u32(boardHandle_);
  return boardCallOk(zel::proto::core::CloseHandle, w);
}

}  // namespace ce
