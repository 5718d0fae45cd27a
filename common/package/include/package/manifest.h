// Update packages: a card carries "manifest.txt", one line per file (SHA-256, size,
// relative path with '/' between components), and "manifest.sig", the Ed25519
// signature of the manifest's exact bytes, both in hex. The signing key's public
// half is a setting of the device image: the hex line of "\Windows\update_key.pub"
// (see card_package.h). Pure and thread-safe; used on the device and by `zel`.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package {

inline constexpr const char* kManifestName = "manifest.txt";
inline constexpr const char* kSignatureName = "manifest.sig";
inline constexpr const char* kManifestHeader = "zel-package 1";

using Digest = std::array<uint8_t, 32>;
using PublicKey = std::array<uint8_t, 32>;
using SecretKey = std::array<uint8_t, 64>;
using Signature = std::array<uint8_t, 64>;

struct ManifestEntry {
  std::string path;  // relative, '/' between components, every component safe
  uint64_t size = 0;
  Digest sha256{};
};

struct Manifest {
  std::vector<ManifestEntry> entries;  // sorted by path, no duplicates

  // The entry of `path` (exact spelling, then ignoring ASCII case as the card does), or null.
  const ManifestEntry* find(std::string_view path) const;
};

// A name read from a card that may become one path component: not empty, not "." or
// "..", no '/', '\', ':', NUL or control character.
bool isSafeName(std::string_view name);
// Every '/'-separated component safe.
bool isSafeRelativePath(std::string_view path);

// Parses manifest text; nothing (and `why`) for any line out of form, an unsafe
// path or a duplicate.
std::optional<Manifest> parseManifest(std::string_view text, std::string* why = nullptr);
std::string formatManifest(const Manifest& manifest);

// Streaming SHA-256.
class Sha256 {
 public:
  Sha256();
  void update(const void* data, size_t size);
  Digest finish();

 private:
  alignas(16) uint8_t state_[128];
};

// Ed25519 over the manifest's bytes.
bool verifySignature(std::string_view manifestText, const Signature& signature, const PublicKey& key);
Signature sign(std::string_view manifestText, const SecretKey& key);
void makeKeyPair(PublicKey& publicKey, SecretKey& secretKey);

std::string toHex(const uint8_t* data, size_t size);
template <size_t N>
std::string toHex(const std::array<uint8_t, N>& bytes) {
  return toHex(bytes.data(), N);
}
// Exactly 2N hex digits, surrounding white space ignored.
template <size_t N>
std::optional<std::array<uint8_t, N>> fromHex(std::string_view text);

}  // namespace package
