// What an update card brings: manifest text (parsed or refused with a reason, and
// what parses holds only safe relative paths and prints back to the same manifest),
// a package tree of hostile names checked against it, a signature line, and the OS
// image header with its streamed signature check.
// The signing key is fixed, so that a seed can carry a valid image: an image that
// verifies must be exactly the one that key makes of its version and payload.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fixed_signing_key.h"
#include "memory_tree.h"
#include "package/os_image.h"

namespace {

const FixedSigningKey& keys() {
  static const FixedSigningKey k("zel-fuzz");
  return k;
}

void manifestAndTree(std::string_view text) {
  std::string why;
  const auto manifest = package::parseManifest(text, &why);
  package::testing::MemoryTree tree;
  // Every line of the input is also a file of the tree, named as it stands.
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    tree.files[std::string(text.substr(at, end - at))] = std::string(text.substr(at, std::min<size_t>(end - at, 8)));
    at = end + 1;
  }
  if (!manifest) {
    if (why.empty()) abort();
    return;
  }
  for (const auto& e : manifest->entries)
    if (!package::isSafeRelativePath(e.path)) abort();
  const auto again = package::parseManifest(package::formatManifest(*manifest));
  if (!again || again->entries.size() != manifest->entries.size()) abort();
  for (size_t i = 0; i < again->entries.size(); ++i) {
    const auto &a = again->entries[i], &b = manifest->entries[i];
    if (a.path != b.path || a.size != b.size || a.sha256 != b.sha256) abort();
  }
  for (const auto& e : manifest->entries) tree.files.emplace(e.path, std::string(e.size % 16, 'x'));
  const bool whole = package::checkTree(tree, *manifest, "", true, &why);
  if (whole)
    for (const auto& [path, bytes] : tree.files)
      if (!package::isSafeRelativePath(path)) abort();
  package::entriesUnder(*manifest, std::string(text.substr(0, std::min<size_t>(text.size(), 6))));
}

void signatureLine(std::string_view text) {
  if (auto signature = package::fromHex<64>(text))
    if (package::toHex(*signature).size() != 128) abort();
}

void osImage(const uint8_t* data, size_t size) {
  const auto header = package::parseOsImageHeader(data, size);
  if (!header) return;
  package::OsImageVerifier verifier(*header);
  // The payload in uneven pieces, as a card is read.
  for (size_t at = package::kOsImageHeaderSize; at < size;) {
    const size_t n = std::min<size_t>(size - at, 1 + data[at] % 97);
    verifier.update(data + at, n);
    at += n;
  }
  if (!verifier.verify(keys().pub)) return;
  const std::string_view payload(reinterpret_cast<const char*>(data) + package::kOsImageHeaderSize,
                                 size - package::kOsImageHeaderSize);
  const auto remade = package::makeOsImage(header->major, header->minor, payload, keys().secret);
  if (remade.size() != size || !std::equal(remade.begin(), remade.end(), data)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8 && std::string_view(reinterpret_cast<const char*>(data), 8) == "ZELOSIMG")
    osImage(data, size);
  else
    manifestAndTree(std::string_view(reinterpret_cast<const char*>(data), size));
  signatureLine(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
