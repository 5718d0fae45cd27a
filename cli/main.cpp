// zel: runs and drives the virtual head unit. `zel VERB [--root DIR] ...`; the root
// also comes from ZEL_ROOT.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "verb.h"

namespace zel::cli {

namespace {
struct VerbEntry {
  const char* usage;
  VerbFn fn;
};

// Verbs register from static initializers in other files, whose order is not fixed; a table local
// to the function exists from the first call on.
std::map<std::string, VerbEntry>& verbs() {
  static std::map<std::string, VerbEntry> table;
  return table;
}

std::string defaultRoot() {
  // An empty ZEL_ROOT or XDG_DATA_HOME counts as unset.
  if (const char* env = std::getenv("ZEL_ROOT"); env && *env) return env;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return std::string(data) + "/zel/device";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/zel/device";
}

// Returns the bad-arguments code so that main can return the call directly; help ignores it and
// exits 0.
int usage(FILE* out) {
  std::fprintf(out, "usage: zel VERB [--root DIR] [ARGS]\n");
  for (auto& [name, entry] : verbs()) std::fprintf(out, "  %s\n", entry.usage);
  return kExitUsage;
}

// Verbs find the build's folders from this path, so the link in /proc is preferred to argv[0],
// which may be a bare name.
std::string selfPath(const char* argv0) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0) : p.string();
}
}  // namespace

// The result is only there to initialize the variable ZEL_VERB declares. A second verb of the same
// name replaces the first.
bool registerVerb(const char* name, const char* usageText, VerbFn fn) {
  verbs()[name] = VerbEntry{usageText, fn};
  return true;
}

}  // namespace zel::cli

int main(int argc, char** argv) {
  using namespace zel::cli;
  if (argc < 2) return usage(stderr);
  std::string verb = argv[1];
  if (verb == "help" || verb == "--help" || verb == "-h") {
    usage(stdout);
    return kExitOk;
  }
  auto it = verbs().find(verb);
  if (it == verbs().end()) {
    std::fprintf(stderr, "zel: unknown verb %s\n", verb.c_str());
    return usage(stderr);
  }
  VerbContext ctx;
  ctx.programPath = selfPath(argv[0]);
  std::string root = defaultRoot();
  // --root is taken out wherever it stands after the verb, and the last one wins.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: %s\n", it->second.usage);
        return kExitUsage;
      }
      root = argv[++i];
    } else {
      ctx.args.push_back(argv[i]);
    }
  }
  std::error_code ec;
  // The root need not exist yet: weakly_canonical resolves the part that does and appends the
  // rest.
  ctx.root = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec).string();
  // An error above leaves an empty path; the root is then used as typed.
  if (ctx.root.empty()) ctx.root = root;
  int code = it->second.fn(ctx);
  if (code == kExitUsage) std::fprintf(stderr, "usage: %s\n", it->second.usage);
  return code;
}
