// CreateFile hands stream device names ("SPI0:", "PWM1:") to the devices layer.
#pragma once
#include <memory>
#include <string_view>

#include "base/local_handle.h"

namespace ce {

// Three letters, one digit, a colon.
bool isDeviceName(std::string_view name);

// Opens the named device for `access`, or returns null with the last error set
// (ERROR_FILE_NOT_FOUND for a name no driver has). Defined by the devices layer.
std::shared_ptr<LocalObject> openDevice(std::string_view name, DWORD access);

}  // namespace ce
