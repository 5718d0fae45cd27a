// zel files [CEPATH], zel file get CEPATH FILE, zel file put FILE CEPATH: the device's
// files by CE path, through the board (so the walk is the programs' own).
#include <cstdio>
#include <fstream>
#include <iterator>

#include "control_client.h"
#include "core/base64.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;
// The board takes an upload in pieces of this size.
constexpr size_t kPieceBytes = 48u << 10;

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

int runFile(VerbContext& ctx) {
  if (ctx.args.size() != 3) return kExitUsage;
  json result;
  if (ctx.args[0] == "get") {
    int code = controlRequest(ctx.root, {{"cmd", "file-get"}, {"path", ctx.args[1]}}, result);
    if (code) return reportFailure(ctx.root, code, result);
    auto bytes = board::base64Decode(result.value("data", std::string()));
    std::ofstream out(ctx.args[2], std::ios::binary | std::ios::trunc);
    if (!bytes ||
        !out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
      std::fprintf(stderr, "zel file: cannot write %s\n", ctx.args[2].c_str());
      return kExitFailed;
    }
    return kExitOk;
  }
  if (ctx.args[0] != "put") return kExitUsage;
  std::ifstream in(ctx.args[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zel file: cannot read %s\n", ctx.args[1].c_str());
    return kExitFailed;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  size_t at = 0;
  do {
    size_t n = std::min(kPieceBytes, bytes.size() - at);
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
