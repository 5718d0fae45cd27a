// CE paths of this process's device, resolved against its device root.
#pragma once
#include <string>
#include <string_view>

#include "cepath/path_resolver.h"

namespace ce {

// This process's device root (ZEL_ROOT, read on every call); empty when unset.
std::string deviceRoot();
// resolveCePath against deviceRoot(); false with the last error set.
bool resolveDevicePath(std::string_view cePath, ResolvedPath& out, ResolveOptions options = {});

}  // namespace ce
