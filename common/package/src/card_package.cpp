/*
 * Checks files and folders on the inserted card against the card's signed manifest, using CE file
 * calls. A check turns the CE path into a manifest path, reads the public key from the device's
 * own \Windows folder, loads the manifest and verifies it with that key, then compares sizes and
 * hashes. Since the key comes from the device, a card cannot vouch for itself. Nothing is kept
 * between calls: each check reads the key and the manifest again.
 */
#include "package/card_package.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "ce/file.h"
#include "ce/sync.h"

namespace package {

namespace {

// If each read fills the buffer, a file of 2,500,000 bytes takes three reads, and a fourth that
// returns nothing.
constexpr DWORD kChunk = 1 << 20;

// The result is false in every case, so a bool check can report and return in one statement; a
// null `why` drops the text.
bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::string backslashed(std::string path) {
  for (auto& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Owns the handle, so the early returns in the functions below still close the file.
struct CeFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  explicit CeFile(HANDLE handle) : h(handle) {}
  ~CeFile() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
  // Closes now; false when the close itself fails.
  bool close() {
    // Cleared before closing, so the destructor does not close the same handle a second time.
    HANDLE handle = h;
    h = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != FALSE;
  }
};

// Reads a whole open file through `sink`; false on a read error.
template <typename Sink>
bool readAll(HANDLE h, Sink&& sink) {
  std::vector<uint8_t> buffer(kChunk);
  while (true) {
    DWORD got = 0;
    if (!ReadFile(h, buffer.data(), kChunk, &got, nullptr)) return false;
    // A successful read of zero bytes is the end of the file, so an empty file succeeds without a
    // call to `sink`.
    if (got == 0) return true;
    if (!sink(buffer.data(), got)) return false;
  }
}

}  // namespace

// The file must hold 64 hex digits, with white space allowed around them. A missing, oversized or
// malformed file gives the same message.
std::optional<PublicKey> LoadUpdateKey(std::string* why) {
  CeTree windows("\\Windows");
  auto text = windows.read("update_key.pub", 256);
  auto key = text ? fromHex<32>(*text) : std::nullopt;
  if (!key) fail(why, std::string("no update key in \"") + kUpdateKeyPath + "\"");
  return key;
}

std::string CeTree::cePath(const std::string& path) const {
  return path.empty() ? m_strTop : m_strTop + "\\" + backslashed(path);
}

bool CeTree::list(const std::string& folder, std::vector<TreeEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((cePath(folder) + "\\*.*").c_str(), &data);
  // The search can also fail because nothing matched, so the attributes decide: a path that exists
  // lists as empty, a missing one is an error.
  if (find == INVALID_HANDLE_VALUE) return GetFileAttributes(cePath(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
  do {
    TreeEntry e;
    e.name = data.cFileName;
    e.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TreeEntry::Folder : TreeEntry::File;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. A high
    // half of 1 and a low half of 5 give 4,294,967,301.
    e.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    entries.push_back(std::move(e));
  } while (FindNextFile(find, &data));
  FindClose(find);
  return true;
}

bool CeTree::hash(const std::string& path, Digest& digest, uint64_t& size) {
  CeFile file(CreateFile(cePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.ok()) return false;
  Sha256 sha;
  // Counted from the bytes read and not taken from the directory, so callers compare the length
  // that was really hashed.
  size = 0;
  if (!readAll(file.h, [&](const uint8_t* p, DWORD n) {
        sha.update(p, n);
        size += n;
        return true;
      }))
    return false;
  digest = sha.finish();
  return true;
}

std::optional<std::string> CeTree::read(const std::string& path, size_t maxBytes) {
  CeFile file(CreateFile(cePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.ok()) return std::nullopt;
  std::string text;
  if (!readAll(file.h, [&](const uint8_t* p, DWORD n) {
        text.append(reinterpret_cast<const char*>(p), n);
        // Ends the reading once the limit is passed, so an oversized file is not loaded whole;
        // exactly maxBytes is still accepted.
        return text.size() <= maxBytes;
      }))
    return std::nullopt;
  return text;
}

// Gives the manifest's form of a path; the card's top, with or without one trailing backslash,
// gives an empty string. The prefix is matched ignoring case, while the rest keeps its spelling.
std::optional<std::string> CardRelativePath(const std::string& cePath) {
  size_t top = std::strlen(kCardTop);
  if (cePath.size() < top || strncasecmp(cePath.c_str(), kCardTop, top) != 0) return std::nullopt;
  std::string rest = cePath.substr(top);
  if (rest.empty()) return std::string();
  // Without this test a sibling folder whose name merely begins like the card's would pass as part
  // of the card.
  if (rest[0] != '\\') return std::nullopt;
  rest.erase(0, 1);
  for (auto& c : rest)
    if (c == '\\') c = '/';
  // Refuses ".." and empty components, so a trailing backslash after a folder name is refused too.
  if (!rest.empty() && !isSafeRelativePath(rest)) return std::nullopt;
  return rest;
}

std::optional<Manifest> LoadCardManifest(std::string* why) {
  auto key = LoadUpdateKey(why);
  if (!key) return std::nullopt;
  CeTree card(kCardTop);
  return loadSignedManifest(card, *key, why);
}

// The card's top is accepted here, and then the whole card is checked. Files are compared by hash,
// so the time grows with the folder's contents.
bool VerifyCardFolder(const std::string& ceFolder, std::string* why) {
  auto folder = CardRelativePath(ceFolder);
  if (!folder) return fail(why, "\"" + ceFolder + "\" is not a card folder");
  auto manifest = LoadCardManifest(why);
  if (!manifest) return false;
  CeTree card(kCardTop);
  return checkTree(card, *manifest, *folder, true, why);
}

// Looks at this one file only; unlisted files beside it do not matter. The top is refused because
// it names a folder.
bool VerifyCardFile(const std::string& cePath, std::string* why) {
  auto path = CardRelativePath(cePath);
  if (!path || path->empty()) return fail(why, "\"" + cePath + "\" is not a card file");
  auto manifest = LoadCardManifest(why);
  if (!manifest) return false;
  const ManifestEntry* listed = manifest->find(*path);
  if (!listed) return fail(why, "\"" + *path + "\" is not in the manifest");
  CeTree card(kCardTop);
  Digest digest;
  uint64_t size = 0;
  if (!card.hash(*path, digest, size)) return fail(why, "cannot read \"" + cePath + "\"");
  if (size != listed->size || digest != listed->sha256) return fail(why, "\"" + *path + "\" does not match its hash");
  return true;
}

// Hashes while copying into a temporary file beside the destination, and renames that over the
// destination only when size and hash match. A failed copy or check leaves the destination as it
// was.
bool CopyVerifiedCardFile(const std::string& cePath, const std::string& destCePath, std::string* why) {
  auto path = CardRelativePath(cePath);
  if (!path || path->empty()) return fail(why, "\"" + cePath + "\" is not a card file");
  auto manifest = LoadCardManifest(why);
  if (!manifest) return false;
  const ManifestEntry* listed = manifest->find(*path);
  if (!listed) return fail(why, "\"" + *path + "\" is not in the manifest");

  CeFile source(CreateFile(cePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!source.ok()) return fail(why, "cannot open \"" + cePath + "\"");
  // Has to stay equal to kStagingSuffix, the name start-up knows. Being in the same folder also
  // keeps the rename on one volume.
  std::string temporary = destCePath + ".new~";
  // CREATE_ALWAYS replaces a temporary file left by an interrupted copy.
  CeFile target(CreateFile(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!target.ok()) return fail(why, "cannot create \"" + temporary + "\"");
  // The bytes hashed are the bytes written, so the copy is exactly what was signed.
  Sha256 sha;
  uint64_t size = 0;
  bool copied = readAll(source.h, [&](const uint8_t* p, DWORD n) {
    sha.update(p, n);
    size += n;
    DWORD written = 0;
    return WriteFile(target.h, p, n, &written, nullptr) && written == n;
  });
  // On the store before it is renamed over the old file.
  copied = copied && FlushFileBuffers(target.h);
  // close() stands on the left so that it runs even after a failed copy: the file was opened
  // without sharing, and has to be closed before it is deleted or renamed.
  copied = target.close() && copied;
  if (!copied || size != listed->size || sha.finish() != listed->sha256) {
    DeleteFile(temporary.c_str());
    return fail(why, copied ? "\"" + *path + "\" does not match its hash" : "cannot copy \"" + cePath + "\"");
  }
  // Without the flag the move would fail whenever the destination already exists.
  if (!MoveFileEx(temporary.c_str(), destCePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(temporary.c_str());
    return fail(why, "cannot replace \"" + destCePath + "\"");
  }
  return true;
}

}  // namespace package
