// The verbs of `zel`. Each file in verbs/ registers its own:
//   ZEL_VERB(ps, "zel ps [--all]", runPs);
// A verb gets the board's root and its own arguments and returns the exit code:
// 0 done, 1 failed, 2 bad arguments (the caller prints the usage), 3 no board.
#pragma once
#include <string>
#include <vector>

namespace zel::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoBoard = 3;

struct VerbContext {
  std::string root;
  std::vector<std::string> args;  // after the verb, without --root
  std::string programPath;        // this executable
};

using VerbFn = int (*)(VerbContext&);

bool registerVerb(const char* name, const char* usage, VerbFn fn);

}  // namespace zel::cli

#define ZEL_VERB(name, usage, fn) \
  [[maybe_unused]] static const bool zel_verb_##name = ::zel::cli::registerVerb(#name, usage, fn)
