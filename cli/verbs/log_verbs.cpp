// zel log [-f] and zel wait --log REGEX [--timeout MS].
#include <cstdio>
#include <regex>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"
#include "verbs/link_verbs.h"
#include "verbs/window_verbs.h"

namespace zel::cli {

namespace {
using nlohmann::json;
// Prints the board's log and waits for a line that matches a regular expression. Both verbs send
// the same log command through controlRequest and differ in the callback that gets each line:
// runLog prints every line, while runWait prints only the first match and then stops. runWait is
// also the entry for the frame and window waits, which it hands over with the arguments untouched
// before it parses its own options.
constexpr unsigned long long kDefaultWaitMs = 30000;

int runLog(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {"-f", "--follow"}, {}) || !a.positional().empty()) return kExitUsage;
  bool follow = a.has("-f") || a.has("--follow");
  json result;
  // Each line is flushed as it comes, since stdout is block-buffered into a pipe and a reader of a
  // followed log would otherwise see nothing for a long time.
  int code = controlRequest(ctx.root, {{"cmd", "log"}, {"follow", follow}}, result, [](const json& line) {
    std::printf("%s\n", line.value("line", std::string()).c_str());
    std::fflush(stdout);
    return true;
  });
  return reportFailure(ctx.root, code, result);
}

int runWait(VerbContext& ctx) {
  // The form of wait is chosen before parsing because the parse below knows only --log and
  // --timeout and would take the other forms for usage errors.
  for (auto& arg : ctx.args)
    if (arg == "--rx" || arg == "--tx") return runFrameWait(ctx);
  for (auto& arg : ctx.args)
    if (arg == "--window" || arg == "--gone") return runWindowWait(ctx);
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--log", "--timeout"}) || !a.positional().empty() || !a.value("--log")) return kExitUsage;
  std::optional<unsigned long long> timeout;
  if (!a.number("--timeout", 0x7FFFFFFF, timeout)) return kExitUsage;
  std::regex pattern;
  try {
    // std::regex reports a bad pattern by throwing; catching it here turns the mistake into a
    // usage error before the board is contacted.
    pattern = std::regex(*a.value("--log"));
  } catch (const std::regex_error&) {
    std::fprintf(stderr, "zel wait: not a regular expression: %s\n", a.value("--log")->c_str());
    return kExitUsage;
  }
  bool found = false;
  json result;
  int code = controlRequest(
      ctx.root, {{"cmd", "log"}, {"follow", true}}, result,
      [&](const json& line) {
        std::string text = line.value("line", std::string());
        // The pattern may match anywhere in the line, so "boot" also accepts "reboot done".
        // Returning true asks for the next line.
        if (!std::regex_search(text, pattern)) return true;
        std::printf("%s\n", text.c_str());
        found = true;
        return false;
      },
      static_cast<int>(timeout.value_or(kDefaultWaitMs)));
  // A match decides the outcome before code and result are looked at, because the callback itself
  // broke off the request.
  if (found) return kExitOk;
  if (code == kExitNoBoard) return reportFailure(ctx.root, code, result);
  if (result.value("timeout", false)) {
    std::fprintf(stderr, "zel wait: no log line matched within %llu ms\n", timeout.value_or(kDefaultWaitMs));
    return kExitFailed;
  }
  // A log that ends normally without a match still counts as a failure, so exit status 0 means
  // that a matching line was printed.
  return reportFailure(ctx.root, code == kExitOk ? kExitFailed : code, result);
}
}  // namespace

ZEL_VERB(log, "zel log [--root DIR] [-f]", runLog);
ZEL_VERB(wait,
         "zel wait [--root DIR] --log REGEX | --rx HEXPREFIX | --tx HEXPREFIX\n"
         "       | --window CLASS[/TITLE] | --gone CLASS [--timeout MS]",
         runWait);

}  // namespace zel::cli
