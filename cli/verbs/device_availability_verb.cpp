// zel device NAME [on|off]: takes one of the board's devices off (opening it then
// fails as if its driver were missing) or puts it back; without on/off, shows it.
#include <cstdio>

#include "control_client.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;

int runDevice(VerbContext& ctx) {
  if (ctx.args.empty() || ctx.args.size() > 2) return kExitUsage;
  json request{{"cmd", "device"}, {"name", ctx.args[0]}};
  if (ctx.args.size() == 2) {
    if (ctx.args[1] != "on" && ctx.args[1] != "off") return kExitUsage;
    request["available"] = ctx.args[1] == "on";
  }
  json result;
  if (int code = controlRequest(ctx.root, request, result)) return reportFailure(ctx.root, code, result);
  std::printf("%s %s\n", result["name"].get<std::string>().c_str(), result["available"].get<bool>() ? "on" : "off");
  return kExitOk;
}
}  // namespace

ZEL_VERB(device, "zel device [--root DIR] NAME [on|off]", runDevice);

}  // namespace zel::cli
