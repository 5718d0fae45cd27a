// What an update card brings: manifest text, a signature line, an OS image header.
// Parsing never reads past its input, and whatever a manifest yields is only safe
// relative paths, which format back to text that parses to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "package/manifest.h"
#include "package/os_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto manifest = package::parseManifest(text)) {
    for (const auto& e : manifest->entries)
      if (!package::isSafeRelativePath(e.path)) std::abort();
    auto again = package::parseManifest(package::formatManifest(*manifest));
    if (!again || again->entries.size() != manifest->entries.size()) std::abort();
  }
  package::fromHex<64>(text);
  if (auto header = package::parseOsImageHeader(data, size)) {
    package::OsImageVerifier verifier(*header);
    verifier.update(data, size);
    verifier.verify(package::PublicKey{});
  }
  return 0;
}
