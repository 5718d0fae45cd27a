/*
 * Signs and checks package folders on a host, and creates and reads the key files for it. Signing
 * walks the folder to build a manifest, then writes its text and a detached signature at the
 * folder's top; checking verifies these two and compares the files by hash. Keys and signatures
 * are stored as a line of hex text.
 */
#include "package/host_package.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace package {

namespace {

namespace fs = std::filesystem;

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

std::optional<std::string> readText(const std::string& file, size_t maxBytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Asks for one byte more than allowed, so a file over the limit shows itself: with a limit of
  // 256, a count of 257 is refused.
  std::string text(maxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<size_t>(in.gcount()) > maxBytes) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool writeFile(const fs::path& path, const std::string& bytes, mode_t mode, bool exclusive) {
  // O_NOFOLLOW refuses a link as the last component. With `exclusive` an existing file makes the
  // open fail; otherwise its contents are cut off. `mode` counts only when the file is created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC), mode);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close() comes first so that the descriptor is released after a failed write too, and an error
  // it reports also counts.
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool HostTree::list(const std::string& folder, std::vector<TreeEntry>& entries) {
  entries.clear();
  std::error_code ec;
  fs::directory_iterator it(fs::path(m_strTop) / folder, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    TreeEntry e;
    e.name = it->path().filename().string();
    // Does not follow links, so a link keeps the kind Other, which the tree walks refuse.
    auto status = it->symlink_status(ec);
    if (fs::is_regular_file(status)) {
      e.kind = TreeEntry::File;
      e.size = it->file_size(ec);
    } else if (fs::is_directory(status)) {
      e.kind = TreeEntry::Folder;
    }
    entries.push_back(std::move(e));
  }
  // A failed increment makes the iterator equal to `end`, so the loop stops and the error is
  // reported here.
  return !ec;
}

bool HostTree::hash(const std::string& path, Digest& digest, uint64_t& size) {
  int fd = ::open((fs::path(m_strTop) / path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::vector<uint8_t> buffer(1 << 20);
  Sha256 sha;
  size = 0;
  ssize_t got;
  while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
    sha.update(buffer.data(), static_cast<size_t>(got));
    size += static_cast<uint64_t>(got);
  }
  ::close(fd);
  // read() gives 0 at the end of the file and -1 on an error; `digest` is set only after a
  // complete read.
  if (got < 0) return false;
  digest = sha.finish();
  return true;
}

std::optional<std::string> HostTree::read(const std::string& path, size_t maxBytes) {
  return readText((fs::path(m_strTop) / path).string(), maxBytes);
}

// The secret file is created exclusively and readable by its owner alone, so an existing key is
// not overwritten, while an old ".pub" file is. `publicKey` is set only once both files are
// written.
bool writeKeyPair(const std::string& file, PublicKey& publicKey, std::string* why) {
  PublicKey pub;
  SecretKey secret;
  makeKeyPair(pub, secret);
  std::string secretText = toHex(secret) + "\n";
  bool ok = writeFile(file, secretText, 0600, true);
  // Wiped before `ok` is looked at, so the failure path clears them too. A plain memset of buffers
  // about to die could be optimised away.
  sodium_memzero(secret.data(), secret.size());
  sodium_memzero(secretText.data(), secretText.size());
  if (!ok) return fail(why, "cannot create " + file + " (it must not exist yet)");
  if (!writeFile(file + ".pub", toHex(pub) + "\n", 0644, false)) return fail(why, "cannot write " + file + ".pub");
  publicKey = pub;
  return true;
}

std::optional<SecretKey> readSecretKey(const std::string& file, std::string* why) {
  auto text = readText(file, 256);
  auto key = text ? fromHex<64>(*text) : std::nullopt;
  // The text is the key in hex, so it is wiped whether or not it parsed.
  if (text) sodium_memzero(text->data(), text->size());
  if (!key) fail(why, "no secret key in " + file);
  return key;
}

std::optional<PublicKey> readPublicKey(const std::string& file, std::string* why) {
  auto text = readText(file, 256);
  auto key = text ? fromHex<32>(*text) : std::nullopt;
  if (!key) fail(why, "no public key in " + file);
  return key;
}

// libsodium's 64-byte secret key holds the public key in its second half, so this only copies it
// out.
PublicKey publicKeyOf(const SecretKey& key) {
  PublicKey pub;
  crypto_sign_ed25519_sk_to_pk(pub.data(), key.data());
  return pub;
}

// Gives the number of files listed. An old manifest and signature at the top are left out of the
// new one, so a folder can be signed again.
std::optional<size_t> signFolder(const std::string& folder, const SecretKey& key, std::string* why) {
  HostTree tree(folder);
  auto manifest = buildManifest(tree, why);
  if (!manifest) return std::nullopt;
  // Formatted once: the signature holds only for these exact bytes, so the same string is both
  // written and signed.
  std::string text = formatManifest(*manifest);
  fs::path top(folder);
  if (!writeFile(top / kManifestName, text, 0644, false) ||
      !writeFile(top / kSignatureName, toHex(sign(text, key)) + "\n", 0644, false)) {
    fail(why, "cannot write the manifest in " + folder);
    return std::nullopt;
  }
  return manifest->entries.size();
}

bool checkFolder(const std::string& folder, const PublicKey& key, std::string* why) {
  HostTree tree(folder);
  auto manifest = loadSignedManifest(tree, key, why);
  return manifest && checkTree(tree, *manifest, "", true, why);
}

}  // namespace package
