/*
 * Turns manifests into text and back, and supplies the hashing, signing and hex conversion they
 * need, on top of libsodium. Parsing leaves the entries sorted by path and unique ignoring case,
 * and the lookup relies on that order. Signatures cover the text and not the parsed entries, so a
 * single changed byte breaks them. Code that signs, verifies, makes keys or starts a hash
 * initialises the library first.
 */
#include "package/manifest.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace package {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes keep their value, so accented letters
// that differ in case stay different.
std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

struct SodiumReady {
  SodiumReady() {
    // sodium_init() gives 1 when the library is already initialised, and a negative value only on
    // failure.
    if (sodium_init() < 0) std::abort();
  }
};
// A local static is constructed once, even when several threads make the first call together.
void ensureSodium() { static SodiumReady ready; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::strchr(" \t\r\n", s.front())) s.remove_prefix(1);
  while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Tries an exact match by binary search, which needs `entries` sorted by path, then scans them all
// ignoring case. The pointer leads into `entries`, so it lasts only while that vector is
// unchanged.
const ManifestEntry* Manifest::find(std::string_view path) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), path,
                             [](const ManifestEntry& e, std::string_view p) { return e.path < p; });
  if (it != entries.end() && it->path == path) return &*it;
  std::string wanted = lower(path);
  for (const auto& e : entries)
    if (lower(e.path) == wanted) return &e;
  return nullptr;
}

bool isSafeName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // As unsigned char, a byte such as 0xE9 is 233 and passes; as a negative signed char it would
  // count as a control character. Separators and ':' are refused so that a name stays a single
  // component.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

// Tests each piece between slashes, so "/a", "a//b" and "a/" fail on an empty piece and "a/../b"
// on its "..".
bool isSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    if (!isSafeName(path.substr(start, slash == std::string_view::npos ? slash : slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Any error rejects the whole text, and each line, the last included, must end in a newline. The
// header alone is valid and gives a manifest without entries.
std::optional<Manifest> parseManifest(std::string_view text, std::string* why) {
  Manifest manifest;
  size_t lineNo = 0;
  bool headerSeen = false;
  std::set<std::string> seen;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      fail(why, "manifest: the last line has no end");
      return std::nullopt;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++lineNo;
    std::string at = "manifest line " + std::to_string(lineNo) + ": ";
    if (!headerSeen) {
      // An exact comparison, so a header ending in "\r\n" is refused as well.
      if (line != kManifestHeader) {
        fail(why, at + "not \"" + std::string(kManifestHeader) + "\"");
        return std::nullopt;
      }
      headerSeen = true;
      continue;
    }
    // "<64 hex> <size> <path>"; the path runs to the end of the line.
    size_t s1 = line.find(' ');
    // A missing first space is passed on as npos, because npos + 1 wraps to 0 and would search
    // from the line's start.
    size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    if (s2 == std::string_view::npos) {
      fail(why, at + "not \"SHA256 SIZE PATH\"");
      return std::nullopt;
    }
    ManifestEntry entry;
    auto digest = fromHex<32>(line.substr(0, s1));
    std::string_view size = line.substr(s1 + 1, s2 - s1 - 1);
    entry.path = std::string(line.substr(s2 + 1));
    // Nineteen digits are at most 9,999,999,999,999,999,999, which fits in 64 bits, so std::stoull
    // below cannot overflow; twenty digits might. The digit test also keeps out signs and spaces,
    // which std::stoull would take.
    if (!digest || size.empty() || size.size() > 19 ||
        !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      fail(why, at + "bad hash or size");
      return std::nullopt;
    }
    entry.sha256 = *digest;
    entry.size = std::stoull(std::string(size));
    if (!isSafeRelativePath(entry.path)) {
      fail(why, at + "unsafe path \"" + entry.path + "\"");
      return std::nullopt;
    }
    // Compared in lower case, because the card treats "App/A" and "app/a" as the same file.
    if (!seen.insert(lower(entry.path)).second) {
      fail(why, at + "\"" + entry.path + "\" listed twice");
      return std::nullopt;
    }
    manifest.entries.push_back(std::move(entry));
  }
  if (!headerSeen) {
    fail(why, "manifest: empty");
    return std::nullopt;
  }
  // The text may list paths in any order, but Manifest::find needs them sorted by this same
  // comparison.
  std::sort(manifest.entries.begin(), manifest.entries.end(),
            [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
  return manifest;
}

// Writes the entries in the order they stand and checks nothing; the rules are enforced when the
// text is parsed.
std::string formatManifest(const Manifest& manifest) {
  std::string out = std::string(kManifestHeader) + "\n";
  for (const auto& e : manifest.entries) out += toHex(e.sha256) + " " + std::to_string(e.size) + " " + e.path + "\n";
  return out;
}

Sha256::Sha256() {
  // The library's state is kept in state_ through a cast, so the build has to fail if it outgrows
  // that buffer.
  static_assert(sizeof(crypto_hash_sha256_state) <= sizeof(state_));
  ensureSodium();
  crypto_hash_sha256_init(reinterpret_cast<crypto_hash_sha256_state*>(state_));
}

void Sha256::update(const void* data, size_t size) {
  crypto_hash_sha256_update(reinterpret_cast<crypto_hash_sha256_state*>(state_), static_cast<const uint8_t*>(data),
                            size);
}

// Ends the hash: the library's state cannot be continued afterwards, so call it once for each
// object.
Digest Sha256::finish() {
  Digest d;
  crypto_hash_sha256_final(reinterpret_cast<crypto_hash_sha256_state*>(state_), d.data());
  return d;
}

bool verifySignature(std::string_view manifestText, const Signature& signature, const PublicKey& key) {
  ensureSodium();
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const uint8_t*>(manifestText.data()),
                                     manifestText.size(), key.data()) == 0;
}

Signature sign(std::string_view manifestText, const SecretKey& key) {
  ensureSodium();
  Signature s;
  crypto_sign_detached(s.data(), nullptr, reinterpret_cast<const uint8_t*>(manifestText.data()), manifestText.size(),
                       key.data());
  return s;
}

void makeKeyPair(PublicKey& publicKey, SecretKey& secretKey) {
  ensureSodium();
  crypto_sign_keypair(publicKey.data(), secretKey.data());
}

// High half first: the byte 0xA7 gives "a7".
std::string toHex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// White space around the text is dropped, so a file's final newline does no harm; then exactly 2 *
// N digits of either case are needed. "a7" gives 10 << 4 | 7, which is 167.
template <size_t N>
std::optional<std::array<uint8_t, N>> fromHex(std::string_view text) {
  text = trim(text);
  if (text.size() != 2 * N) return std::nullopt;
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) {
    int hi = hexValue(text[2 * i]), lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

// The template's body is in this source file, so a size used from another one has to be
// instantiated here, or linking fails.
template std::optional<std::array<uint8_t, 32>> fromHex<32>(std::string_view);
template std::optional<std::array<uint8_t, 64>> fromHex<64>(std::string_view);

}  // namespace package
