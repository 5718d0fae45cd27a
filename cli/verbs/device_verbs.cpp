// zel time, zel card, zel setting.
#include <cstdio>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"

namespace zel::cli {

namespace {
using nlohmann::json;

// No argument means the same as "get". The time to set is passed on as typed, and both forms print
// the time in the board's reply.
int runTime(VerbContext& ctx) {
  json request;
  if (ctx.args.empty() || (ctx.args.size() == 1 && ctx.args[0] == "get")) {
    request = {{"cmd", "time-get"}};
  } else if (ctx.args.size() == 2 && ctx.args[0] == "set") {
    request = {{"cmd", "time-set"}, {"time", ctx.args[1]}};
  } else {
    return kExitUsage;
  }
  json result;
  int code = controlRequest(ctx.root, request, result);
  if (code) return reportFailure(ctx.root, code, result);
  std::printf("%s\n", result["time"].get<std::string>().c_str());
  return kExitOk;
}

// Insert and remove print nothing when they succeed; only list has output.
int runCard(VerbContext& ctx) {
  json request;
  if (ctx.args.size() == 2 && ctx.args[0] == "insert")
    request = {{"cmd", "card-insert"}, {"name", ctx.args[1]}};
  else if (ctx.args.size() == 1 && ctx.args[0] == "remove")
    request = {{"cmd", "card-remove"}};
  else if (ctx.args.size() == 1 && ctx.args[0] == "list")
    request = {{"cmd", "card-list"}};
  else
    return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, request, result);
  if (code) return reportFailure(ctx.root, code, result);
  if (ctx.args[0] == "list") {
    // A reply without "inserted" gives an empty string, which marks no named card.
    std::string inserted = result.value("inserted", std::string());
    for (auto& c : result["cards"]) {
      std::string name = c.get<std::string>();
      std::printf("%s%s\n", name.c_str(), name == inserted ? " (inserted)" : "");
    }
  }
  return kExitOk;
}

// With one argument the request carries no "value"; with two, on or off is sent as a boolean. The
// name is not checked here but passed on to the board.
int runSetting(VerbContext& ctx) {
  if (ctx.args.empty() || ctx.args.size() > 2) return kExitUsage;
  json request{{"cmd", "setting"}, {"name", ctx.args[0]}};
  if (ctx.args.size() == 2) {
    if (ctx.args[1] != "on" && ctx.args[1] != "off") return kExitUsage;
    request["value"] = ctx.args[1] == "on";
  }
  json result;
  int code = controlRequest(ctx.root, request, result);
  if (code) return reportFailure(ctx.root, code, result);
  // Prints the state from the reply, not the word that was typed.
  std::printf("%s %s\n", ctx.args[0].c_str(), result["value"].get<bool>() ? "on" : "off");
  return kExitOk;
}
}  // namespace

// ZEL_VERB makes both the verb's name and a variable, here zel_verb_time, from the bare word, so
// it must be a valid identifier and unique in this file. The registration runs during static
// initialization.
ZEL_VERB(time, "zel time [--root DIR] [get | set YYYY-MM-DDTHH:MM:SS]", runTime);
ZEL_VERB(card, "zel card [--root DIR] insert NAME | remove | list", runCard);
ZEL_VERB(setting, "zel setting [--root DIR] priority-changes-fail [on|off]", runSetting);

}  // namespace zel::cli
