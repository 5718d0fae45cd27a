// FILE_ATTRIBUTE_* of a host entry: folders are DIRECTORY, files NORMAL, and either
// is READONLY when its owner may not write it.
#pragma once
#include <sys/stat.h>

#include "ce/types.h"

namespace ce {

// CE marks a mounted store ("\Storage Card") this way in listings and queries.
constexpr DWORD kStoreTopAttributes = 0x10 | 0x100;  // DIRECTORY | TEMPORARY

DWORD attributesFromMode(mode_t mode);

}  // namespace ce
