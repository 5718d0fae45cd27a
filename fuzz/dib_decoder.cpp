// Bitmap resources are outside bytes: whatever they hold, decoding either fails with
// an error or yields a picture of exactly the size it claims.
#include <cstdint>
#include <cstdlib>

#include "resources/dib_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ce::resources::DecodedDib dib;
  if (ce::resources::decodeDib(data, size, dib) && dib.pixels.size() != size_t(dib.width) * size_t(dib.height))
    std::abort();
  return 0;
}
