/*
 * Carries reads, writes and control calls on a stream device to the board, one request each, and
 * copies what comes back into the caller's buffer. openDevice obtains the board handle that the
 * later requests name, and close hands it back to the board. A request that gets no reply fails
 * the call before the caller's buffer or count is touched.
 */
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
namespace op = zel::proto::device;

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}
}  // namespace

std::shared_ptr<LocalObject> openDevice(std::string_view name, DWORD access) {
  auto reply = askBoard<op::Open>({std::string(name), access});
  if (!reply) return nullptr;
  return std::make_shared<DeviceObject>(reply->handle);
}

BOOL DeviceObject::read(void* buffer, DWORD size, DWORD* done) {
  auto reply = askBoard<op::Read>({boardHandle_, size});
  if (!reply) return FALSE;
  const auto& bytes = reply->data;
  // The length is the board's choice, so it is checked before the copy; fewer bytes than asked for
  // is still success.
  if (bytes.size() > size) return fail(ERROR_INVALID_DATA);
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  if (done) *done = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL DeviceObject::write(const void* buffer, DWORD size, DWORD* done) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  auto reply = askBoard<op::Write>({boardHandle_, {bytes, bytes + size}});
  if (!reply) return FALSE;
  if (done) *done = reply->written;
  return TRUE;
}

BOOL DeviceObject::control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
  if ((!in && inSize) || (!out && outSize)) return fail(ERROR_INVALID_PARAMETER);
  const auto* inBytes = static_cast<const uint8_t*>(in);
  // Null is sent apart from the sizes, so a null buffer differs from an empty one.
  op::Control::Request request{boardHandle_, code, in != nullptr, {inBytes, inBytes + inSize}, out != nullptr, outSize};
  auto reply = askBoard<op::Control>(request);
  if (!reply) return FALSE;
  const auto& bytes = reply->data;
  if (bytes.size() > outSize) return fail(ERROR_INVALID_DATA);
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  if (returned) *returned = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL DeviceObject::close() { return askBoard<zel::proto::core::CloseHandle>({boardHandle_}) ? TRUE : FALSE; }

}  // namespace ce
