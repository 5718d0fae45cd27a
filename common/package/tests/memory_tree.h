// A package tree in memory, and a signed package made from it.
#pragma once
#include <map>

#include "package/tree_check.h"

namespace package::testing {

// Folders are not stored: they exist only as the front part of some path, so an empty folder
// cannot be represented. The maps are public so that a test can change the tree after signing it.
class MemoryTree : public TreeSource {
 public:
  std::map<std::string, std::string> files;         // relative path -> bytes
  std::map<std::string, TreeEntry::Kind> specials;  // links and other odd entries

  bool list(const std::string& folder, std::vector<TreeEntry>& entries) override {
    entries.clear();
    std::map<std::string, TreeEntry> seen;
    // The trailing slash keeps a listing of "igo" from taking in "igo2/x"; the root has an empty
    // prefix, which matches every path.
    std::string prefix = folder.empty() ? "" : folder + "/";
    auto add = [&](const std::string& path, TreeEntry::Kind leafKind, uint64_t size) {
      if (path.compare(0, prefix.size(), prefix) != 0) return;
      std::string rest = path.substr(prefix.size());
      size_t slash = rest.find('/');
      // With a slash left, the entry is a subfolder: listing "igo" turns "igo/maps/eu.fbl" into
      // the folder "maps". Several files below it fall on the same key and give one entry.
      if (slash == std::string::npos)
        seen[rest] = {leafKind, rest, size};
      else
        seen[rest.substr(0, slash)] = {TreeEntry::Folder, rest.substr(0, slash), 0};
    };
    for (auto& [path, bytes] : files) add(path, TreeEntry::File, bytes.size());
    for (auto& [path, kind] : specials) add(path, kind, 0);
    // Nothing seen means there is no such folder; only the root may be empty and still list
    // successfully.
    if (seen.empty() && !folder.empty()) return false;
    for (auto& [name, e] : seen) entries.push_back(e);
    return true;
  }
  bool hash(const std::string& path, Digest& digest, uint64_t& size) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    Sha256 sha;
    sha.update(it->second.data(), it->second.size());
    digest = sha.finish();
    size = it->second.size();
    return true;
  }
  std::optional<std::string> read(const std::string& path, size_t maxBytes) override {
    auto it = files.find(path);
    if (it == files.end() || it->second.size() > maxBytes) return std::nullopt;
    return it->second;
  }

  // Writes the manifest and its signature into the tree.
  void signWith(const SecretKey& key) {
    // An earlier manifest and signature go first, so signing again starts from the content files
    // alone.
    files.erase(kManifestName);
    files.erase(kSignatureName);
    auto manifest = buildManifest(*this);
    std::string text = formatManifest(*manifest);
    files[kManifestName] = text;
    files[kSignatureName] = toHex(sign(text, key)) + "\n";
  }
};

}  // namespace package::testing
