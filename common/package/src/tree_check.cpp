/*
 * Compares a file tree with a manifest in both directions, and builds manifests from trees. A
 * check first walks the tree, matches each file to its entry and notes the entries met; then it
 * goes through the manifest's entries under the folder to find one that was not met. Work stops at
 * the first problem, with the reason in `why`. The signature is verified only when the manifest is
 * loaded, so checkTree relies on its caller for that.
 */
#include "package/tree_check.h"

#include <set>

namespace package {

namespace {

// Manifests of a whole card stay small; this bounds what a hostile card makes us read.
constexpr size_t kMaxManifestBytes = 4 << 20;

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

bool isUnder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return true;
  // Wants a slash right after the folder's name, so "App2/x" is not under "App". The length test
  // comes first to keep the index in range.
  return path.size() > folder.size() && path[folder.size()] == '/' &&
         lower(path.substr(0, folder.size())) == lower(folder);
}

using SkipFolder = std::function<bool(std::string_view)>;

// Whether a path lies in a skipped sub-folder of `folder`.
bool inSkipped(const std::string& path, const std::string& folder, const SkipFolder& skip) {
  if (!skip) return false;
  // Begins after `folder` and its slash, and the loop never tests the last component, which is the
  // file's name. For "a/b/c.txt" under "a" it starts at 2 and tests only "b".
  size_t start = folder.empty() ? 0 : folder.size() + 1;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    if (skip(std::string_view(path).substr(start, slash - start))) return true;
  return false;
}

// Covers the tree's side of the check, calling itself for each sub-folder; `found` collects the
// matched entries for checkTree.
bool walk(TreeSource& tree, const Manifest& manifest, const std::string& folder, bool hashes,
          std::set<std::string>& found, std::string* why, const SkipFolder& skip) {
  std::vector<TreeEntry> entries;
  if (!tree.list(folder, entries)) return fail(why, "cannot list \"" + folder + "\"");
  for (const auto& e : entries) {
    // Tested before the name is joined to a path, so a name such as ".." never reaches a path that
    // is opened.
    if (!isSafeName(e.name)) return fail(why, "unsafe name in \"" + folder + "\"");
    std::string path = join(folder, e.name);
    // Only at the top: files with these names deeper down are checked like others. Both constants
    // have to be in lower case for the comparison to match.
    if (folder.empty() && (lower(e.name) == kManifestName || lower(e.name) == kSignatureName)) continue;
    if (e.kind == TreeEntry::Other) return fail(why, "\"" + path + "\" is neither a file nor a folder");
    if (e.kind == TreeEntry::Folder) {
      if (skip && skip(e.name)) continue;
      if (!walk(tree, manifest, path, hashes, found, why, skip)) return false;
      continue;
    }
    const ManifestEntry* listed = manifest.find(path);
    if (!listed) return fail(why, "\"" + path + "\" is not in the manifest");
    // The listing already gives the size, so a wrong length is found without reading the file.
    // Without `hashes` this is the only test of the contents.
    if (listed->size != e.size) return fail(why, "\"" + path + "\" has the wrong size");
    if (hashes) {
      Digest digest;
      uint64_t size = 0;
      if (!tree.hash(path, digest, size)) return fail(why, "cannot read \"" + path + "\"");
      // The size is compared again because this one counts the bytes read, not what the listing
      // said.
      if (size != listed->size || digest != listed->sha256)
        return fail(why, "\"" + path + "\" does not match its hash");
    }
    // Stored from the manifest's spelling and not the tree's, in lower case, which is how
    // checkTree looks it up.
    found.insert(lower(listed->path));
  }
  return true;
}

// Adds files in the order the tree lists them; sorting is left to the parser in buildManifest.
bool collect(TreeSource& tree, const std::string& folder, Manifest& manifest, std::string* why) {
  std::vector<TreeEntry> entries;
  if (!tree.list(folder, entries)) return fail(why, "cannot list \"" + folder + "\"");
  for (const auto& e : entries) {
    std::string path = join(folder, e.name);
    // An old manifest listed here would no longer match its hash once the new one is written.
    if (folder.empty() && (lower(e.name) == kManifestName || lower(e.name) == kSignatureName)) continue;
    if (!isSafeName(e.name)) return fail(why, "unsafe name in \"" + folder + "\"");
    if (e.kind == TreeEntry::Other) return fail(why, "\"" + path + "\" is neither a file nor a folder");
    if (e.kind == TreeEntry::Folder) {
      if (!collect(tree, path, manifest, why)) return false;
      continue;
    }
    ManifestEntry entry{path, 0, {}};
    if (!tree.hash(path, entry.sha256, entry.size)) return fail(why, "cannot read \"" + path + "\"");
    manifest.entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

std::optional<Manifest> buildManifest(TreeSource& tree, std::string* why) {
  Manifest manifest;
  if (!collect(tree, "", manifest, why)) return std::nullopt;
  // Through the parser, so that a tree it would refuse (two names differing in case) is never signed.
  return parseManifest(formatManifest(manifest), why);
}

std::optional<Manifest> loadSignedManifest(TreeSource& tree, const PublicKey& key, std::string* why) {
  auto text = tree.read(kManifestName, kMaxManifestBytes);
  if (!text) {
    fail(why, "no manifest");
    return std::nullopt;
  }
  auto signatureText = tree.read(kSignatureName, 1024);
  auto signature = signatureText ? fromHex<64>(*signatureText) : std::nullopt;
  if (!signature) {
    fail(why, "no signature");
    return std::nullopt;
  }
  // Verified on the raw text before parsing, so parseManifest sees only text that was signed with
  // the key.
  if (!verifySignature(*text, *signature, key)) {
    fail(why, "the signature does not verify");
    return std::nullopt;
  }
  return parseManifest(*text, why);
}

bool checkTree(TreeSource& tree, const Manifest& manifest, const std::string& folder, bool hashes, std::string* why,
               const SkipFolder& skipFolder) {
  // An empty folder means the whole tree and needs its own test, because isSafeRelativePath
  // refuses an empty path.
  if (!folder.empty() && !isSafeRelativePath(folder)) return fail(why, "unsafe folder \"" + folder + "\"");
  std::set<std::string> found;
  if (!walk(tree, manifest, folder, hashes, found, why, skipFolder)) return false;
  // The other direction: an entry the walk did not meet is missing. Files in skipped folders were
  // not walked either, so they have to be excused here.
  for (const ManifestEntry* e : entriesUnder(manifest, folder))
    if (!found.count(lower(e->path)) && !inSkipped(e->path, folder, skipFolder))
      return fail(why, "\"" + e->path + "\" is missing");
  return true;
}

// Keeps the manifest's order. The pointers lead into `manifest`, which has to outlive them
// unchanged.
std::vector<const ManifestEntry*> entriesUnder(const Manifest& manifest, const std::string& folder) {
  std::vector<const ManifestEntry*> out;
  for (const auto& e : manifest.entries)
    if (isUnder(e.path, folder)) out.push_back(&e);
  return out;
}

}  // namespace package
