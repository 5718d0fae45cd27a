// zel files [CEPATH], zel file get CEPATH FILE, zel file put FILE CEPATH: the device's
// files by CE path, through the board (so the walk is the programs' own).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "control_client.h"
#include "core/base64.h"
#include "core/file_verbs.h"
#include "verb.h"

namespace zel::cli {

namespace {
using board::kMaxFileGetPieceBytes;
using board::kMaxFilePutPieceBytes;
using nlohmann::json;

int runFiles(VerbContext& ctx) {
  if (ctx.args.size() > 1) return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "files"}, {"path", ctx.args.empty() ? "\\" : ctx.args[0]}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  for (auto& e : result["entries"]) {
    if (e.value("folder", false))
      std::printf("%s\\\n", e.value("name", std::string()).c_str());
    else
      std::printf("%s %llu\n", e.value("name", std::string()).c_str(), e.value("size", 0ull));
  }
  return kExitOk;
}

// The copy being fetched, beside its target so that one rename puts it in place (the
// file a link names, for a link); removed unless it was completed. A target that is
// no regular file (a terminal, a pipe, /dev/stdout) is written as the bytes come.
class PartialFile {
 public:
  explicit PartialFile(const std::string& target) : target_(target) {
    struct stat st;
    inPlace_ = ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    if (char* real = inPlace_ ? nullptr : ::realpath(target.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
    path_ = inPlace_ ? target_ : target_ + ".part" + std::to_string(::getpid());
  }
  ~PartialFile() {
    if (file_) std::fclose(file_);
    if (created_ && !done_) ::unlink(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool create() {
    int fd = ::open(path_.c_str(), inPlace_ ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd >= 0 && !inPlace_;
    if (fd >= 0 && !(file_ = ::fdopen(fd, "wb"))) ::close(fd);
    return file_ != nullptr;
  }
  bool append(const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  bool complete() {
    done_ =
        std::fclose(std::exchange(file_, nullptr)) == 0 && (inPlace_ || ::rename(path_.c_str(), target_.c_str()) == 0);
    return done_;
  }

 private:
  std::string target_, path_;
  std::FILE* file_ = nullptr;
  bool inPlace_ = false, created_ = false, done_ = false;
};

int cannotWrite(const std::string& target) {
  std::fprintf(stderr, "zel file: cannot write %s: %s\n", target.c_str(), std::strerror(errno));
  return kExitFailed;
}

// Each piece comes with the file's size as it is then: a file that changes size before
// its last piece is in fails the copy rather than leaving a mix of two.
int getFile(const std::string& root, const std::string& cePath, const std::string& target) {
  PartialFile part(target);
  if (!part.create()) return cannotWrite(target);
  uint64_t at = 0, size = 0;
  do {
    json result;
    json request{{"cmd", "file-get"}, {"path", cePath}, {"offset", at}, {"length", kMaxFileGetPieceBytes}};
    if (int code = controlRequest(root, request, result)) return reportFailure(root, code, result);
    uint64_t now = result.value("size", 0ull);
    if (at == 0) size = now;
    auto bytes = board::base64Decode(result.value("data", std::string()));
    if (!bytes || now != size || (bytes->empty() && at < size) || bytes->size() > size - at) {
      std::fprintf(stderr, "zel file: %s changed while it was read\n", cePath.c_str());
      return kExitFailed;
    }
    if (!part.append(*bytes)) return cannotWrite(target);
    at += bytes->size();
  } while (at < size);
  return part.complete() ? kExitOk : cannotWrite(target);
}

int runFile(VerbContext& ctx) {
  if (ctx.args.size() != 3) return kExitUsage;
  if (ctx.args[0] == "get") return getFile(ctx.root, ctx.args[1], ctx.args[2]);
  if (ctx.args[0] != "put") return kExitUsage;
  json result;
  std::ifstream in(ctx.args[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zel file: cannot read %s\n", ctx.args[1].c_str());
    return kExitFailed;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  size_t at = 0;
  do {
    size_t n = std::min(kMaxFilePutPieceBytes, bytes.size() - at);
    json request{{"cmd", "file-put"},
                 {"path", ctx.args[2]},
                 {"append", at > 0},
                 {"data", board::base64Encode(std::span(bytes.data() + at, n))}};
    if (int code = controlRequest(ctx.root, request, result)) return reportFailure(ctx.root, code, result);
    at += n;
  } while (at < bytes.size());
  return kExitOk;
}
}  // namespace

ZEL_VERB(files, "zel files [--root DIR] [CEPATH]", runFiles);
ZEL_VERB(file, "zel file [--root DIR] get CEPATH FILE | put FILE CEPATH", runFile);

}  // namespace zel::cli
