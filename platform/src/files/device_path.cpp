/*
 * Reads the device root from the environment, resolves CE paths against it, and publishes a
 * resolver failure as the last error.
 */
#include "files/device_path.h"

#include <cstdlib>

#include "ce/errors.h"

namespace ce {

std::string deviceRoot() {
  const char* root = std::getenv("ZEL_ROOT");
  return root ? std::string(root) : std::string();
}

bool resolveDevicePath(std::string_view cePath, ResolvedPath& out, ResolveOptions options) {
  if (resolveCePath(deviceRoot(), cePath, out, options)) return true;
  SetLastError(out.error);
  return false;
}

}  // namespace ce
