// The check of a package tree against its signed manifest, over any file access: the
// device reads the card through the runtime, `zel` reads a host folder.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "package/manifest.h"

namespace package {

struct TreeEntry {
  enum Kind { File, Folder, Other } kind = Other;  // Other: a link, a device, anything else
  std::string name;
  uint64_t size = 0;
};

// One package tree; paths are relative to its top, '/' between components, "" the top.
class TreeSource {
 public:
  virtual ~TreeSource() = default;
  // False when the folder cannot be listed.
  virtual bool list(const std::string& folder, std::vector<TreeEntry>& entries) = 0;
  // The SHA-256 and length of the bytes read; false on any open or read error.
  virtual bool hash(const std::string& path, Digest& digest, uint64_t& size) = 0;
  // A whole file of at most maxBytes; nothing when it is missing, larger or unreadable.
  virtual std::optional<std::string> read(const std::string& path, size_t maxBytes) = 0;
};

// The manifest at the top, if its signature verifies with `key`.
std::optional<Manifest> loadSignedManifest(TreeSource& tree, const PublicKey& key, std::string* why = nullptr);

// Every file under `folder` is listed with its size, every entry under it exists,
// nothing there is a link or unsafe name; with `hashes` every file's bytes match too.
// The manifest and its signature at the top are not part of the tree.
// Sub-folders for which `skipFolder` (given their name) is true are left out on both sides.
bool checkTree(TreeSource& tree, const Manifest& manifest, const std::string& folder, bool hashes,
               std::string* why = nullptr, const std::function<bool(std::string_view)>& skipFolder = {});

// The manifest of everything in the tree (but a manifest and signature at its top),
// for signing; nothing when a file cannot be read or an entry is a link or unsafely named.
std::optional<Manifest> buildManifest(TreeSource& tree, std::string* why = nullptr);

// Entries of the manifest under `folder` ("" all), matched ignoring case as the card does.
std::vector<const ManifestEntry*> entriesUnder(const Manifest& manifest, const std::string& folder);

}  // namespace package
