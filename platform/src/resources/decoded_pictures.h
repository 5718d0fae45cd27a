// The decoded pixels of the program's bitmap and icon resources, kept once per process:
// resources are constant data, so a picture decoded once stays right for every later
// load. Safe from any thread.
#pragma once
#include <memory>

#include "ce/resource.h"
#include "resources/dib_decoder.h"

namespace ce::resources {

// Every program has one module, so its resource entry names a picture in the process.
// Null with the last error set when the entry does not decode; a failure is not kept.
std::shared_ptr<const DecodedDib> decodedPicture(const CeResourceEntry& entry);

}  // namespace ce::resources
