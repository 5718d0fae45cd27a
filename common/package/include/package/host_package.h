// Packages on host folders, for `zel` and the device image: key files, signing a card
// folder, checking one. Key files are one hex line: the secret key (64 bytes, the
// public half included; written 0600) and "FILE.pub" with the 32-byte public key.
#pragma once
#include <optional>
#include <string>

#include "package/tree_check.h"

namespace package {

// A host folder. Links, devices and the like are reported as TreeEntry::Other.
class HostTree : public TreeSource {
 public:
  explicit HostTree(std::string top) : m_strTop(std::move(top)) {}
  bool list(const std::string& folder, std::vector<TreeEntry>& entries) override;
  bool hash(const std::string& path, Digest& digest, uint64_t& size) override;
  std::optional<std::string> read(const std::string& path, size_t maxBytes) override;

 private:
  std::string m_strTop;
};

// Writes FILE (0600, never over an existing file) and FILE.pub.
bool writeKeyPair(const std::string& file, PublicKey& publicKey, std::string* why = nullptr);
std::optional<SecretKey> readSecretKey(const std::string& file, std::string* why = nullptr);
std::optional<PublicKey> readPublicKey(const std::string& file, std::string* why = nullptr);
// The public half of a secret key.
PublicKey publicKeyOf(const SecretKey& key);

// Writes the manifest of everything in the folder and its signature; the count of files.
std::optional<size_t> signFolder(const std::string& folder, const SecretKey& key, std::string* why = nullptr);
// The signature, then every file with its hash.
bool checkFolder(const std::string& folder, const PublicKey& key, std::string* why = nullptr);

}  // namespace package
