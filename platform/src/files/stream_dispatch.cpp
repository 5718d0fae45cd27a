// ReadFile, WriteFile and DeviceIoControl reach whatever object the handle names:
// a file, or a device opened through CreateFile.
#include "base/local_handle.h"
#include "ce/device.h"
#include "ce/errors.h"
#include "ce/file.h"
#include "files/host_error.h"

using ce::failWith;

// The count is zeroed before any check, so a failed call reports no bytes. The last parameter is
// ignored.
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID) {
  if (read) *read = 0;
  auto object = ce::findLocal(h);
  if (!object) return failWith(ERROR_INVALID_HANDLE);
  // A null buffer is accepted for a zero-length read, which still reaches the object.
  if (!buffer && toRead) return failWith(ERROR_INVALID_PARAMETER);
  return object->read(buffer, toRead, read);
}

// Follows the same order as ReadFile: count zeroed, handle checked, then buffer.
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID) {
  if (written) *written = 0;
  auto object = ce::findLocal(h);
  if (!object) return failWith(ERROR_INVALID_HANDLE);
  if (!buffer && toWrite) return failWith(ERROR_INVALID_PARAMETER);
  return object->write(buffer, toWrite, written);
}

BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                     LPVOID) {
  if (returned) *returned = 0;
  auto object = ce::findLocal(h);
  if (!object) return failWith(ERROR_INVALID_HANDLE);
  // Buffers and sizes are handed on unchecked, null ones included, so `control` receives them
  // exactly as the caller gave them.
  return object->control(code, in, inSize, out, outSize, returned);
}
