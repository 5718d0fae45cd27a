// Without the devices layer no stream device exists. Kept in its own object file so
// that a strong definition elsewhere always wins at link time.
#include "ce/errors.h"
#include "files/device_hook.h"

namespace ce {

__attribute__((weak)) std::shared_ptr<LocalObject> openDevice(std::string_view, DWORD) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

}  // namespace ce
