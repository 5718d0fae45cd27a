/*
 * Serves the control verbs that list a folder, read a piece of a file and write a piece of one.
 * Each handler takes its fields through the checked readers, whose FieldError passes out to the
 * caller, then opens the path and answers with reply or fail. No open file is kept between
 * requests: a long transfer is a series of pieces, each opening the file anew by its path.
 */
#include "core/file_verbs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cepath/flash_space.h"
#include "cepath/path_resolver.h"
#include "core/base64.h"
#include "core/board.h"
#include "core/device_file.h"
#include "core/fields.h"
#include "storage/card_slot.h"

namespace zel::board {

namespace {
using Request = std::shared_ptr<ControlRequest>;
using nlohmann::json;

bool isRootPath(const std::string& path) { return path.empty() || path == "\\"; }

// The target of a CE path, opened without following a link; -1 with the reason.
int openTarget(Board& board, const std::string& cePath, int flags, ce::ResolvedPath& resolved, std::string& error) {
  // On success resolved holds the open parent folder and the leaf name, and write later reads the
  // store from it, so the caller owns it beyond this call.
  if (!ce::resolveCePath(board.root(), cePath, resolved)) {
    error = "not a path of the device: " + cePath;
    return -1;
  }
  // Not blocking: a pipe placed in the root would hold the board's loop at its open.
  flags |= O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // A store's top has no leaf to open, so it is opened as "." in its parent. O_NOFOLLOW covers the
  // last component only; the parent comes from resolveCePath. The mode 0666 counts only when
  // O_CREAT makes a file, and the umask narrows it.
  int fd = resolved.isStoreTop() ? ::openat(resolved.parent.get(), ".", flags)
                                 : ::openat(resolved.parent.get(), resolved.leaf.c_str(), flags, 0666);
  if (fd < 0) error = cePath + ": " + std::strerror(errno);
  return fd;
}

json entry(const std::string& name, const struct stat& st) {
  return {{"name", name}, {"folder", S_ISDIR(st.st_mode)}, {"size", S_ISDIR(st.st_mode) ? 0 : st.st_size}};
}

void list(Board& board, const Request& r) {
  std::string path = stringField(r->args, "path");
  json entries = json::array();
  int fd;
  bool top = isRootPath(path);
  if (top) {
    fd = ::open(board.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    ce::ResolvedPath resolved;
    std::string error;
    fd = openTarget(board, path, O_RDONLY | O_DIRECTORY, resolved, error);
    if (fd < 0) return r->fail(error);
  }
  // fdopendir takes over the descriptor, which closedir then closes; when it fails the descriptor
  // is still ours to close. A root that did not open arrives here as -1 and shares the failure
  // branch.
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) ::close(fd);
    return r->fail(path + ": " + std::strerror(errno));
  }
  while (dirent* d = ::readdir(dir)) {
    std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    // The board's own folders are not the device's.
    if (top && (ce::equalsIgnoreCase(name, ".zel") || ce::equalsIgnoreCase(name, "cards"))) continue;
    struct stat st;
    // Links are examined themselves, not their targets, so the type check below drops them along
    // with pipes and devices. An entry deleted since readdir is skipped instead of failing the
    // whole listing.
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    entries.push_back(entry(name, st));
  }
  ::closedir(dir);
  if (top && !storage::insertedCard(board.root()).empty())
    entries.push_back({{"name", "Storage Card"}, {"folder", true}, {"size", 0}});
  // False sorts before true, so the negated flag puts folders first. Names compare byte by byte,
  // capitals before small letters: folder "igo", then files "B.txt" and "a.txt".
  std::sort(entries.begin(), entries.end(), [](const json& a, const json& b) {
    return std::make_pair(!a["folder"].get<bool>(), a["name"].get<std::string>()) <
           std::make_pair(!b["folder"].get<bool>(), b["name"].get<std::string>());
  });
  r->reply({{"path", top ? "\\" : path}, {"entries", entries}});
}

// One piece of a file, with the file's size as it is now: a reader that goes piece by
// piece sees the file change under it.
void read(Board& board, const Request& r) {
  std::string path = stringField(r->args, "path");
  auto offset = static_cast<uint64_t>(intField(r->args, "offset", 0, INT64_MAX));
  // A longer length is refused, not shortened, which also bounds the buffer allocated below.
  auto length = static_cast<size_t>(intField(r->args, "length", 0, kMaxFileGetPieceBytes));
  DeviceFile file = openDeviceFile(board.root(), path);
  if (!file.fd) return r->fail(file.error);
  const uint64_t size = file.size;
  // An offset at or past the end gives an empty piece, not an error, and testing it first keeps
  // size - offset from wrapping. With size 2,500,000, offset 2,097,152 and length 1,048,576 the
  // piece is 402,848 bytes.
  std::vector<uint8_t> bytes(offset < size ? std::min<uint64_t>(length, size - offset) : 0);
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(file.fd.get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file has become shorter since its size was taken; the resize below then trims
    // the piece to what was read.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  r->reply({{"path", path}, {"offset", offset}, {"size", size}, {"data", base64Encode(bytes)}});
}

// One piece of a file: the first replaces the file, the next ones ("append") extend it.
void write(Board& board, const Request& r) {
  std::string path = stringField(r->args, "path");
  bool append = boolField(r->args, "append", false);
  auto bytes = base64Decode(stringField(r->args, "data"));
  if (!bytes) return r->fail("field \"data\" is not base64");
  // The limit is on the decoded bytes: 49,152 of them arrive as 65,536 base64 characters.
  if (bytes->size() > kMaxFilePutPieceBytes)
    return r->fail("at most " + std::to_string(kMaxFilePutPieceBytes) + " bytes a piece");
  if (isRootPath(path)) return r->fail("not a file: " + path);
  ce::ResolvedPath resolved;
  std::string error;
  // O_TRUNC empties an existing file right here, so the checks of the data, the piece size and the
  // root path have to come before it.
  int fd = openTarget(board, path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), resolved, error);
  if (fd < 0) return r->fail(error);
  struct stat st;
  // Taken before writing, so st_size is 0 for a replaced file and the old length for an append.
  // The reply adds put to it: 49,152 appended to 49,152 reports 98,304.
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The flash store's size holds for what the page puts there as for the programs.
  if (regular && resolved.store == ce::CeStore::Flash && board.config().flashBytes &&
      ce::flashUsed(board.root()) + bytes->size() > board.config().flashBytes) {
    ::close(fd);
    return r->fail("the flash store is full");
  }
  size_t put = 0;
  while (regular && put < bytes->size()) {
    ssize_t n = ::write(fd, bytes->data() + put, bytes->size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  ::close(fd);
  // Done before the failure returns below, so that a partly written piece also makes the flash
  // usage be counted again.
  if (resolved.store == ce::CeStore::Flash) ce::invalidateFlashUsage(board.root());
  if (!regular) return r->fail("not a file: " + path);
  if (put < bytes->size())
    return r->fail(path + ": written " + std::to_string(put) + " of " + std::to_string(bytes->size()));
  r->reply({{"path", path}, {"size", regular ? st.st_size + static_cast<off_t>(put) : 0}});
}
}  // namespace

// The handlers hold the board by reference, so it must outlive their registration.
void installFileVerbs(Board& board) {
  board.registerControl("files", [&board](Request r) { list(board, r); });
  board.registerControl("file-get", [&board](Request r) { read(board, r); });
  board.registerControl("file-put", [&board](Request r) { write(board, r); });
}

}  // namespace zel::board
