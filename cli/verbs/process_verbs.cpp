// Verbs on the board and its processes: down, reboot, ps, start, kill.
#include <cstdio>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;

// Stops or restarts the board and lists, starts and ends its processes, each by one request over
// the control connection of the root. Verbs with nothing to print hand the request to
// controlCommand; ps and start use controlRequest and read fields from the result, which they
// touch only after the code has proved to be zero.
int runDown(VerbContext& ctx) {
  if (!ctx.args.empty()) return kExitUsage;
  return controlCommand(ctx.root, {{"cmd", "down"}});
}

int runReboot(VerbContext& ctx) {
  if (!ctx.args.empty()) return kExitUsage;
  return controlCommand(ctx.root, {{"cmd", "reboot"}});
}

int runPs(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {"--all"}, {}) || !a.positional().empty()) return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "ps"}, {"all", a.has("--all")}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  for (auto& p : result["processes"]) {
    // An ended process has an exit code to show in place of a priority.
    if (p["running"].get<bool>())
      std::printf("%u %s %d\n", p["pid"].get<unsigned>(), p["exe"].get<std::string>().c_str(),
                  p["priority"].get<int>());
    else
      std::printf("%u %s ended exit=%u\n", p["pid"].get<unsigned>(), p["exe"].get<std::string>().c_str(),
                  p["exitCode"].get<unsigned>());
  }
  return kExitOk;
}

// The arguments are taken as they stand and not parsed as options, so that flags meant for the
// started program reach it.
int runStart(VerbContext& ctx) {
  if (ctx.args.empty() || ctx.args[0].empty()) return kExitUsage;
  std::string args;
  // Joins the rest with single spaces: "x" and "y" become "x y". Quoting is not kept, so "a b" and
  // "c" arrive as "a b c".
  for (size_t i = 1; i < ctx.args.size(); ++i) args += (i > 1 ? " " : "") + ctx.args[i];
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "start"}, {"path", ctx.args[0]}, {"args", args}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  std::printf("%u %s\n", result["pid"].get<unsigned>(), result["exe"].get<std::string>().c_str());
  return kExitOk;
}

int runKill(VerbContext& ctx) {
  if (ctx.args.size() != 1 || ctx.args[0].empty()) return kExitUsage;
  // The target goes out as text; whether it is a name or a process number is not decided here.
  return controlCommand(ctx.root, {{"cmd", "kill"}, {"target", ctx.args[0]}});
}
}  // namespace

ZEL_VERB(down, "zel down [--root DIR]", runDown);
ZEL_VERB(reboot, "zel reboot [--root DIR]", runReboot);
ZEL_VERB(ps, "zel ps [--root DIR] [--all]", runPs);
ZEL_VERB(start, "zel start [--root DIR] CEPATH [ARGS]", runStart);
ZEL_VERB(kill, "zel kill [--root DIR] NAME|PID", runKill);

}  // namespace zel::cli
